// Fiscal settings through the library on the real simulator: the settings a host sends show on
// the next receipt and on the daily closure, they are kept in the state file as soon as they are
// made (a simulator started again from it prints them), and the password reaches neither the
// paper, the state file nor the call log.
#include <signal.h>

#include "e2e/sim_link.h"

namespace kasolink::e2e {
namespace {

const char* const kPassword = "tajne-heslo";

class ConfigurationTest : public SimLinkTest {
 protected:
  // The paper from the last line that contains `title` to the end.
  std::string lastDocumentFrom(const std::string& title) {
    const std::string all = paper();
    const size_t at = all.rfind(title);
    return at == std::string::npos ? "" : all.substr(at);
  }
};

TEST_F(ConfigurationTest, SettingsShowOnTheReceiptAndTheDailyClosure) {
  const std::string state = temp.file("device.state");
  start({"--state", state});
  const std::vector<int> settings = codes({
      setPassword(1, "", kPassword),
      setHeader(1, kPassword, 1, "Obchod U Lipy"),
      setHeader(1, kPassword, 2, "Hlavna 5, Bratislava"),
      setAdditionalFooter(1, "Dakujeme za nakup"),
      setPreline(1, "Pokladna 1"),
      setPostline(1, "Vratenie do 14 dni"),
      setAllVats2(1, kPassword, 23.0, 18.7, 19.0, 15.97, 5.0, 4.76, 0, 0, 0, 0, 10.0, 9.09, 0, 0, 0, 0, "01.01.2026"),
      setVAT(1, kPassword, 'C', 5.0, 4.7619),
      setEuroExchangeRate(1, 30.126),
      setParameter(1, kPassword, 12, 3),
      setDispF(1, kPassword, 2, 3, "abc"),
      setQRparm(1, 2, 4, 1, 0, 0),
      setEscapeSequence(1, "\x1B@"),
  });
  EXPECT_EQ(settings, std::vector<int>(settings.size(), 0));
  EXPECT_EQ(setHeader(1, "zle", 3, "x"), 11) << "a wrong password is refused once one is set";
  // Kept at once, before any document is printed.
  EXPECT_NE(testkit::readFile(state).find("Obchod%20U%20Lipy"), std::string::npos);

  EXPECT_EQ(codes({sellingDayBegin(1, 0), paragonBegin(1, 1, 0, 0, 0, 0, 0),
                   itemSale(1, 2, "Chlieb", 2.30, 'A', 1.0, 2.30, "ks"),
                   itemSale(1, 3, "Kniha", 10.00, 'C', 1.0, 10.00, "ks"),
                   payment(1, 4, 1, 12.30, 20.0, 0.0, "Hotovost"), paragonEnd(1, 5, 0)}),
            std::vector<int>(6, 0));
  ASSERT_TRUE(paperShows("Receipt ID")) << paper();
  const std::string receipt = lastDocumentFrom("Obchod U Lipy");
  for (const char* text :
       {"Hlavna 5, Bratislava", "Pokladna 1", "Vratenie do 14 dni", "Dakujeme za nakup", "A 23%", "C 5%"}) {
    EXPECT_NE(receipt.find(text), std::string::npos) << text << " missing in\n" << receipt;
  }

  ASSERT_EQ(printReport_str(1, "Z", 0), 0);
  ASSERT_TRUE(paperShows("DAILY CLOSURE (Z)"));
  ASSERT_TRUE(paperShows("SETTINGS"));
  const std::string closure = lastDocumentFrom("Obchod U Lipy");
  for (const char* text : {"DAILY CLOSURE (Z)", "VAT rates from 01.01.2026", "A 23%", "reverse 18", "B 19%",
                           "reverse 15", "C 5%", "reverse 4.7619", "F 10%", "EUR rate", "30.1260", "Parameters 12=3",
                           "2/3 abc", "QR code", "2/4/1/0/0", "1B 40"}) {
    EXPECT_NE(closure.find(text), std::string::npos) << text << " missing in\n" << closure;
  }

  // The settings are in the state file at once, the password nowhere.
  const std::string saved = testkit::readFile(state);
  EXPECT_NE(saved.find("Obchod%20U%20Lipy"), std::string::npos);
  EXPECT_NE(saved.find("vatValidFrom =01.01.2026"), std::string::npos);
  EXPECT_EQ(saved.find(kPassword), std::string::npos);
  EXPECT_EQ(paper().find(kPassword), std::string::npos);
  EXPECT_EQ(callLog().find(kPassword), std::string::npos);
  EXPECT_NE(callLog().find("setPasswordDevice 1, oldPassword *****, newPassword *****"), std::string::npos);

  // A simulator started again from the state file still has them.
  closeFM();
  ASSERT_EQ(sim->stop(SIGKILL), -1) << "killed: only what was saved at once survives";
  sim = std::make_unique<simtest::SimProcess>(std::vector<std::string>{"--state", state});
  ASSERT_TRUE(sim->started());
  ASSERT_EQ(openFM(sim->tcp.c_str()), 0);
  EXPECT_EQ(sellingDayBegin(1, 0), 0);
  ASSERT_EQ(printReport_str(1, "X", 0), 0);
  ASSERT_TRUE(paperShows("DAY REPORT (X)"));
  ASSERT_TRUE(paperShows("SETTINGS"));
  const std::string report = lastDocumentFrom("Obchod U Lipy");
  for (const char* text : {"DAY REPORT (X)", "VAT rates from 01.01.2026", "C 5%", "reverse 4.7619", "30.1260"}) {
    EXPECT_NE(report.find(text), std::string::npos) << text << " missing in\n" << report;
  }
}

TEST_F(ConfigurationTest, DisplayTextIsShownOnThePaper) {
  start();
  EXPECT_EQ(printDisplay(1, 0, "", "Spolu 12.30"), 0);
  EXPECT_TRUE(paperShows("[display 0] Spolu 12.30")) << paper();
  EXPECT_EQ(clearDisplay(1, 0, ""), 0);
  EXPECT_TRUE(paperShows("[display 0] (cleared)")) << paper();
  EXPECT_EQ(printDisplay(1, 5, "", "x"), 10) << "the simulated display has rows 0 and 1";
}

TEST_F(ConfigurationTest, BarcodeAndFreeTextArePrinted) {
  start();
  EXPECT_EQ(codes({printBC(1, 2, "8586000123456"), printAnnouncementNF(1, 1, "Akcia tyzdna")}), std::vector<int>(2, 0));
  EXPECT_TRUE(paperShows("||| 8586000123456 |||")) << paper();
  EXPECT_TRUE(paperShows("Akcia tyzdna")) << paper();
}

TEST_F(ConfigurationTest, ServiceCommandsFiscaliseTheDevice) {
  start();
  EXPECT_EQ(codes({initFM(1, "svc"), fiscalization(1, "svc", "1234567890123456"), fiscalization(1, "svc", "1")}),
            (std::vector<int>{0, 0, 40}));
  EXPECT_TRUE(paperShows("FISCALIZED, DKP 1234567890123456")) << paper();
  EXPECT_EQ(paper().find("svc"), std::string::npos);
}

}  // namespace
}  // namespace kasolink::e2e
