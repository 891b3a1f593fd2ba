// Item lines: sale (0x24), void (0x25), return (0x28) and negative item (0x2D), each as doubles,
// scaled integers (_int) and texts (_str), and the two-line widening flag of the channel.
//
// Fields: row, name, total price (2 decimals), VAT letter, quantity (3 decimals), unit price
// (2 decimals), unit (exactly 3 characters); void and return add the receipt number.
#include <string>

#include "api/command.h"
#include "kasolink.h"
#include "session/command_session.h"

namespace kasolink::commands {
namespace {

using namespace api;

constexpr uint8_t kSale = 0x24, kVoid = 0x25, kReturn = 0x28, kNegative = 0x2D;

// A name shorter than this is filled with blanks to it while the two-line flag is on, which makes
// the device print the item on two lines.
constexpr size_t kTwoLineNameWidth = 40;

constexpr auto kRow = integer(", row ");
constexpr auto kName = text(", commodityName ");
constexpr auto kTotal = fixed2(", total price ");
constexpr auto kVat = character(", vat ");
constexpr auto kAmount = fixed3(", amount ");
constexpr auto kUnitPrice = fixed2(", unit price ");
constexpr auto kUnit = unit3(", unit ");
constexpr auto kReceiptNumber = text(", receiptNumber ");

// The rows of the three number forms; `tail` is the receipt number of void and return lines.
template <class... Tail>
constexpr auto doubles(const char* name, uint8_t code, Tail... tail) {
  return command(name, code, "Device ", kRow, kName, kTotal, kVat, kAmount, kUnitPrice, kUnit, tail...);
}
// Total in hundredths, quantity in thousandths, unit price in ten-thousandths (so the unit price
// reaches the frame with two decimals); the VAT letter is the first byte of a text.
template <class... Tail>
constexpr auto scaledInts(const char* name, uint8_t code, Tail... tail) {
  return command(name, code, "Device ", kRow, kName, scaled(kTotal, 100), firstByteOf(kVat), scaled(kAmount, 1000),
                 scaled(kUnitPrice, 10000), kUnit, tail...);
}
template <class... Tail>
constexpr auto texts(const char* name, uint8_t code, Tail... tail) {
  return command(name, code, "Device ", kRow, kName, rawText(", total price "), firstByteOf(kVat), rawText(", amount "),
                 rawText(", unit price "), kUnit, tail...);
}

constexpr auto kItemSale = doubles("itemSale ", kSale);
constexpr auto kItemSaleInt = scaledInts("itemSale_int ", kSale);
constexpr auto kItemSaleStr = texts("itemSale_str ", kSale);
constexpr auto kItemVoid = doubles("itemVoid", kVoid, kReceiptNumber);
constexpr auto kItemVoidInt = scaledInts("itemVoid_int", kVoid, kReceiptNumber);
constexpr auto kItemVoidStr = texts("itemVoid_str", kVoid, kReceiptNumber);
constexpr auto kItemReturn = doubles("itemReturn", kReturn, kReceiptNumber);
constexpr auto kItemReturnInt = scaledInts("itemReturn_int", kReturn, kReceiptNumber);
constexpr auto kItemReturnStr = texts("itemReturn_str", kReturn, kReceiptNumber);
constexpr auto kItemNegative = doubles("itemNegative", kNegative);
constexpr auto kItemNegativeInt = scaledInts("itemNegative_int", kNegative);
constexpr auto kItemNegativeStr = texts("itemNegative_str", kNegative);

// Logs the name as passed, then sends the frame with the name widened when the channel's
// two-line flag is on. The flag is read once, under the lock, so a change made by another thread
// takes effect with the next item line.
template <class Row, class... Rest>
int sendItemLine(const Row& row, int device, int rowNumber, const char* name, Rest... rest) {
  row.log(device, rowNumber, name, rest...);
  return runOnChannel([&](protocol::DeviceChannel& channel) {
    auto hold = channel.hold();
    std::string sent = name ? name : "";
    if (g_session->autoTwoLineItem.load() != 0 && sent.size() < kTwoLineNameWidth) {
      sent.resize(kTwoLineNameWidth, ' ');
    }
    channel.sendCommand(row.frame(channel, device, rowNumber, sent.c_str(), rest...));
  });
}

}  // namespace
}  // namespace kasolink::commands

using namespace kasolink::commands;

extern "C" {

KASOLINK_API int itemSale(int device, int row, const char* commodityName, double totalPrice, char vat, double amount,
                          double unitPrice, const char* unit) {
  return sendItemLine(kItemSale, device, row, commodityName, totalPrice, vat, amount, unitPrice, unit);
}

KASOLINK_API int itemSale_int(int device, int row, const char* commodityName, int totalPrice, const char* vat,
                              int amount, int unitPrice, const char* unit) {
  return sendItemLine(kItemSaleInt, device, row, commodityName, totalPrice, vat, amount, unitPrice, unit);
}

KASOLINK_API int itemSale_str(int device, int row, const char* commodityName, const char* totalPrice, const char* vat,
                              const char* amount, const char* unitPrice, const char* unit) {
  return sendItemLine(kItemSaleStr, device, row, commodityName, totalPrice, vat, amount, unitPrice, unit);
}

KASOLINK_API int itemVoid(int device, int row, const char* commodityName, double totalPrice, char vat, double amount,
                          double unitPrice, const char* unit, const char* receiptNumber) {
  return sendItemLine(kItemVoid, device, row, commodityName, totalPrice, vat, amount, unitPrice, unit, receiptNumber);
}

KASOLINK_API int itemVoid_int(int device, int row, const char* commodityName, int totalPrice, const char* vat,
                              int amount, int unitPrice, const char* unit, const char* receiptNumber) {
  return sendItemLine(kItemVoidInt, device, row, commodityName, totalPrice, vat, amount, unitPrice, unit,
                      receiptNumber);
}

KASOLINK_API int itemVoid_str(int device, int row, const char* commodityName, const char* totalPrice, const char* vat,
                              const char* amount, const char* unitPrice, const char* unit, const char* receiptNumber) {
  return sendItemLine(kItemVoidStr, device, row, commodityName, totalPrice, vat, amount, unitPrice, unit,
                      receiptNumber);
}

KASOLINK_API int itemReturn(int device, int row, const char* commodityName, double totalPrice, char vat, double amount,
                            double unitPrice, const char* unit, const char* receiptNumber) {
  return sendItemLine(kItemReturn, device, row, commodityName, totalPrice, vat, amount, unitPrice, unit, receiptNumber);
}

KASOLINK_API int itemReturn_int(int device, int row, const char* commodityName, int totalPrice, const char* vat,
                                int amount, int unitPrice, const char* unit, const char* receiptNumber) {
  return sendItemLine(kItemReturnInt, device, row, commodityName, totalPrice, vat, amount, unitPrice, unit,
                      receiptNumber);
}

KASOLINK_API int itemReturn_str(int device, int row, const char* commodityName, const char* totalPrice, const char* vat,
                                const char* amount, const char* unitPrice, const char* unit,
                                const char* receiptNumber) {
  return sendItemLine(kItemReturnStr, device, row, commodityName, totalPrice, vat, amount, unitPrice, unit,
                      receiptNumber);
}

KASOLINK_API int itemNegative(int device, int row, const char* commodityName, double totalPrice, char vat,
                              double amount, double unitPrice, const char* unit) {
  return sendItemLine(kItemNegative, device, row, commodityName, totalPrice, vat, amount, unitPrice, unit);
}

KASOLINK_API int itemNegative_int(int device, int row, const char* commodityName, int totalPrice, const char* vat,
                                  int amount, int unitPrice, const char* unit) {
  return sendItemLine(kItemNegativeInt, device, row, commodityName, totalPrice, vat, amount, unitPrice, unit);
}

KASOLINK_API int itemNegative_str(int device, int row, const char* commodityName, const char* totalPrice,
                                  const char* vat, const char* amount, const char* unitPrice, const char* unit) {
  return sendItemLine(kItemNegativeStr, device, row, commodityName, totalPrice, vat, amount, unitPrice, unit);
}

// The flag lives in the open link's session; without a link there is nothing to set, and it
// reads as off.
KASOLINK_API void setAutoTwoLineItem(int twoLineItem) {
  if (kasolink::session::CommandSession* session = kasolink::api::g_session) {
    session->autoTwoLineItem.store(static_cast<uint8_t>(twoLineItem & 0xFF));
  }
}

KASOLINK_API bool isAutoTwoLineItem(void) {
  kasolink::session::CommandSession* session = kasolink::api::g_session;
  return session && session->autoTwoLineItem.load() != 0;
}

}  // extern "C"
