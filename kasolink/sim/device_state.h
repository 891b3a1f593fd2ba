// Everything the simulated fiscal printer remembers: settings, the selling day, the open receipt,
// the electronic journal of closed documents, daily closures, counters and stored images. Plain
// data; the Device (device.h) guards it with its lock and the command handlers change it.
//
// Money is kept in cents, quantities in thousandths, rates in ten-thousandths (int64). Texts are
// kept in Windows-1250, the host's character set.
#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace kasolink::sim {

inline constexpr int kVatLetterCount = 8;  // A..H
inline constexpr int kMaxHeaderRows = 10;
inline constexpr int kMaxPaymentTypes = 10;
inline constexpr size_t kMaxTextLength = 255;    // settings texts, names, descriptions
inline constexpr size_t kMaxReceiptLines = 500;  // lines of one receipt
inline constexpr size_t kMaxJournalDocuments = 20000;
inline constexpr size_t kMaxPackets = 20000;
inline constexpr size_t kMaxParameters = 256;
inline constexpr size_t kMaxImageBytes = 256 * 1024;  // one stored image / uploaded data item
inline constexpr int kDefaultColumns = 40;

// Index of a VAT letter 'A'..'H', or -1.
inline int vatIndex(uint8_t letter) { return letter >= 'A' && letter <= 'H' ? letter - 'A' : -1; }

struct VatRate {
  bool defined = false;
  int rate = 0;                 // whole percent
  std::string reverseConstant;  // as sent (empty when none)
};

struct PaymentType {
  std::string name;
  int64_t minCurrency = 1;  // cents: the smallest step of the currency
  bool overPay = false;     // tendering more than due is allowed (change is given)
};

struct Settings {
  std::array<VatRate, kVatLetterCount> vat{};
  std::string vatValidFrom;
  std::map<int, std::string> headers;  // row -> text
  std::string additionalHeader, additionalFooter, superFooter, preline, postline, escapeSequence;
  std::map<int, PaymentType> paymentTypes;
  std::map<int64_t, int64_t> parameters, pParameters;
  int64_t printerType = 0, printFormat = 0, columns = kDefaultColumns, baud = 115200;
  int64_t deltaSI = 0, dispF = 0, dispT = 0;
  std::string dispParameter;
  int64_t euroRate = 10000;  // ten-thousandths
  std::array<int64_t, 4> barcodeParams{};
  std::array<int64_t, 5> qrParams{};
  // Online registration data.
  std::string location;  // "GPS ...", "ADDR ...", "OTHER ..."
  std::string email, smtpType, smtpAddress, smtpDir, autKeyPath, pchduType, pchduTitle, subjectIdPath;
  int64_t smtpPort = 0;
};

Settings defaultSettings();

enum class LineKind : char {
  Sale = 'I',
  Void = 'V',
  Return = 'R',
  Negative = 'N',
  ItemDiscount = 'D',
  SubtotalDiscount = 'S',
  Voucher = 'C',
  DownPayment = 'W',
  Subtotal = 'U',  // subtotal shown on the receipt, no amount of its own
  Note = 'T',      // printed text, no amount
  Picture = 'G',   // one row of a picture drawn as text (logo, graphic, QR code), no amount
};

struct ReceiptLine {
  LineKind kind = LineKind::Sale;
  std::string name;
  int64_t quantity = 0;   // thousandths
  int64_t unitPrice = 0;  // cents
  int64_t total = 0;      // cents, signed as it counts on the receipt
  uint8_t vat = 0;        // 'A'..'H' (0 for notes, and for subtotal lines spread over all letters)
  std::string unit;
  std::string reference;  // receipt number of voids and returns, voucher number
};

struct Payment {
  int type = 0;
  std::string name;
  int64_t amount = 0;    // cents of the receipt covered
  int64_t tendered = 0;  // cents handed over (in the receipt's currency)
  int64_t rate = 0;      // ten-thousandths, 0 = none
  std::string description;
};

struct OpenReceipt {
  int64_t row = 0, saleType = 0, commType = 0, paragonType = 0, recapitulation = 0, graphicsHeader = 0;
  std::vector<ReceiptLine> lines;
  std::array<int64_t, kVatLetterCount> vatTotals{};
  std::vector<Payment> payments;
  int64_t paid = 0;
  int64_t tendered = 0;
  bool subtotalDone = false;

  int64_t total() const;
};

// Identifiers attached to the next closed receipt (invoice number, client, seller, ...).
struct DocumentTags {
  std::vector<std::pair<std::string, std::string>> items;  // label, value in order of arrival
  void set(const std::string& label, const std::string& value);
};

struct Document {
  uint32_t number = 0;
  char type = 'P';  // P receipt, Z daily closure, X day report, N non-fiscal, R other report
  int64_t time = 0;
  uint32_t receiptNumber = 0;  // receipts only
  uint32_t day = 0;            // selling day (closure number it ends up in)
  std::string serial;          // receipts: "<day>-<receipt of the day>"
  int64_t total = 0;
  bool cancelled = false;
  std::string paper;    // the printed text, lines ended by LF
  std::string records;  // structured rows: fields separated by 00, rows ended by LF
};

struct Closure {
  uint32_t number = 0;
  int64_t time = 0;
  int64_t total = 0;
  std::array<int64_t, kVatLetterCount> vatTotals{};
  uint32_t receipts = 0;
  uint32_t firstDocument = 0, lastDocument = 0;
};

struct Packet {
  uint32_t number = 0;
  uint32_t document = 0;
};

struct Counters {
  uint32_t lastDocument = 0;
  uint32_t lastReceipt = 0;
  uint32_t closures = 0;
  bool dayOpen = false;
  int64_t saleMode = 0;
  uint32_t dayReceipts = 0;
  std::array<int64_t, kVatLetterCount> dayVatTotals{};
  int64_t dayTotal = 0;
  int64_t grandTotal = 0;
  std::map<int, int64_t> drawer;  // payment type -> cents in the drawer
  bool fiscalized = false;
  std::string dkp;
  bool journalCardClosed = false;
  uint32_t journalCard = 1;
  uint32_t lastPacket = 0;
  int64_t clockOffset = 0;  // seconds added to the host clock by setDateTime
};

struct DeviceState {
  Settings settings = defaultSettings();
  std::string password;  // empty: none set, every password is accepted. Never persisted.
  Counters counters;
  std::optional<OpenReceipt> receipt;
  DocumentTags tags;
  std::vector<Document> journal;
  std::vector<Closure> closures;
  std::deque<Packet> unsentPackets;
  // Stored graphics: store name ("MMC", "MMC1", "NV", "RAM") -> index -> image bytes.
  std::map<std::string, std::map<int64_t, std::string>> images;
  std::array<std::string, 2> display;  // customer display rows
  // Backup snapshot taken by reading backup page 0; restoreBCKP returns to it.
  std::string backupSnapshot;
};

}  // namespace kasolink::sim
