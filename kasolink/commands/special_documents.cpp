// Special sales documents: voucher redemption (0xC0), down-payment deduction (0xB3), invoice
// number (0xC9), printing an issued receipt (0xCA), client (0xCB), transaction (0xAE) and seller
// (0x96) identification, V48 (0xA4), Popis0DPH (0x9E) and opravaDokladu (0x95).
//
// Only the title and the client number are converted on a serial link; voucher, invoice, seller
// and transaction numbers, the date-time text, the error code and the password always go out
// unchanged. The labels of this family have no leading comma, so a log line runs together
// ("deductDownPaymentdevice 1title Z..."); the _str forms log under the base name literal. A VAT
// letter or type given as a text sends its first byte and is logged as the text passed; only the
// V48 digit is logged as the character sent.
#include "api/command.h"
#include "kasolink.h"

namespace kasolink::commands {
namespace {

using namespace api;

constexpr auto kTitle = text("title ");
constexpr auto kAmount = fixed2("amount ");
constexpr auto kVat = character("vat ");
constexpr auto kPrice = fixed2("price ");
constexpr auto kAmountText = rawText("amount ");
constexpr auto kPriceText = rawText("price ");
constexpr auto kVoucherNumber = rawText("voucherNumber ");

constexpr auto kRedeemVoucher =
    command("redeemVoucher", 0xC0, "device ", kTitle, kAmount, kVat, kPrice, kVoucherNumber);
constexpr auto kRedeemVoucherStr = command("redeemVoucher", 0xC0, "device ", kTitle, kAmountText,
                                           firstByteOfLoggedAsPassed(kVat), kPriceText, kVoucherNumber);
constexpr auto kDeductDownPayment = command("deductDownPayment", 0xB3, "device ", kTitle, kAmount, kVat, kPrice);
constexpr auto kDeductDownPaymentStr =
    command("deductDownPayment", 0xB3, "device ", kTitle, kAmountText, firstByteOfLoggedAsPassed(kVat), kPriceText);

constexpr auto kSetInvoiceNumber = command("setInvoiceNumber", 0xC9, "device ", rawText("invoiceNumber "));
constexpr auto kPrintIssuedParagon =
    command("printIssuedParagon", 0xCA, "device ", integer("orderNumber "), rawText("dateTime "));
constexpr auto kSetClientId = command("setClientID", 0xCB, "device ", text("number "), integer("type "));
constexpr auto kSetTransactionId = command("setTransactionID", 0xAE, "device ", rawText("internalCode "));

// The V48 value is logged as the character sent, in both forms.
constexpr auto kV48Password = rawSecret("password ");
constexpr auto kV48 = character("v48 ");
constexpr auto kSetV48 = command("setV48", 0xA4, "device ", kV48Password, digitOf(kV48));
constexpr auto kSetV48Str = command("setV48", 0xA4, "device ", kV48Password, firstByteOf(kV48));

constexpr auto kType = character("type ");
constexpr auto kPopis0Dph = command("Popis0DPH", 0x9E, "device ", kType);
constexpr auto kPopis0DphStr = command("Popis0DPH", 0x9E, "device ", firstByteOfLoggedAsPassed(kType));
constexpr auto kSellerNumber = rawText("number ");
constexpr auto kSetSellerId = command("setSellerID", 0x96, "device ", kSellerNumber, kType);
constexpr auto kSetSellerIdStr =
    command("setSellerID", 0x96, "device ", kSellerNumber, firstByteOfLoggedAsPassed(kType));
constexpr auto kOpravaDokladu = command("opravaDokladu", 0x95, "device ", rawText("errCode "));

}  // namespace
}  // namespace kasolink::commands

using namespace kasolink::commands;

extern "C" {

KASOLINK_API int redeemVoucher(int device, const char* title, double amount, char vat, double price,
                               const char* voucherNumber) {
  return kRedeemVoucher.send(device, title, amount, vat, price, voucherNumber);
}

KASOLINK_API int redeemVoucher_str(int device, const char* title, const char* amount, const char* vat,
                                   const char* price, const char* voucherNumber) {
  return kRedeemVoucherStr.send(device, title, amount, vat, price, voucherNumber);
}

KASOLINK_API int deductDownPayment(int device, const char* title, double amount, char vat, double price) {
  return kDeductDownPayment.send(device, title, amount, vat, price);
}

KASOLINK_API int deductDownPayment_str(int device, const char* title, const char* amount, const char* vat,
                                       const char* price) {
  return kDeductDownPaymentStr.send(device, title, amount, vat, price);
}

KASOLINK_API int setInvoiceNumber(int device, const char* invoiceNumber) {
  return kSetInvoiceNumber.send(device, invoiceNumber);
}

KASOLINK_API int printIssuedParagon(int device, int orderNumber, const char* dateTime) {
  return kPrintIssuedParagon.send(device, orderNumber, dateTime);
}

KASOLINK_API int setClientID(int device, const char* number, int type) {
  return kSetClientId.send(device, number, type);
}

KASOLINK_API int setTransactionID(int device, const char* internalCode) {
  return kSetTransactionId.send(device, internalCode);
}

KASOLINK_API int setV48(int device, const char* password, char v48) { return kSetV48.send(device, password, v48); }

KASOLINK_API int setV48_str(int device, const char* password, const char* v48) {
  return kSetV48Str.send(device, password, v48);
}

KASOLINK_API int Popis0DPH(int device, char type) { return kPopis0Dph.send(device, type); }

KASOLINK_API int Popis0DPH_str(int device, const char* type) { return kPopis0DphStr.send(device, type); }

KASOLINK_API int setSellerID(int device, const char* number, char type) {
  return kSetSellerId.send(device, number, type);
}

KASOLINK_API int setSellerID_str(int device, const char* number, const char* type) {
  return kSetSellerIdStr.send(device, number, type);
}

KASOLINK_API int opravaDokladu(int device, const char* errCode) { return kOpravaDokladu.send(device, errCode); }

}  // extern "C"
