// Discounts and subtotals: item discount (0x26) and item discount with its total value (0x34),
// subtotal (0x27), subtotal discount (0x2C) and subtotal discount with its total value (0x35).
//
// The item discounts send an empty VAT field for a blank VAT letter, the subtotal discounts always
// send the letter. itemDiscount2 takes and sends the VAT letter before the total value,
// subTotalDiscount2 after it. The _str forms log under the base name literal.
#include "api/command.h"
#include "kasolink.h"

namespace kasolink::commands {
namespace {

using namespace api;

// Describes each discount and subtotal command as a constant that pairs a log name and a command
// code with an ordered list of fields, and exposes it through C exports. An export does nothing
// but hand its arguments to the matching constant's send and return that result. The field
// constants are shared between commands, so changing one changes every command built from it. The
// double, _int and _str forms of a command use the same code and differ in the argument types they
// accept. They need separate names because C linkage does not allow overloads.
constexpr uint8_t kItemDiscountCode = 0x26, kSubTotalCode = 0x27, kSubTotalDiscountCode = 0x2C,
                  kItemDiscount2Code = 0x34, kSubTotalDiscount2Code = 0x35;

// Each label brings its own leading comma and trailing blank, since the opening "Device " has no
// separator after it.
constexpr auto kRow = integer(", row ");
constexpr auto kDescription = text(", description ");
constexpr auto kOperation = integer(", operationType ");
constexpr auto kValue = fixed2(", discountValue ");
constexpr auto kTotalValue = fixed2(", discountTotalValue ");
// Same labels as the numeric fields above, but the amount arrives as the host's own string, so a
// _str line names its amounts just like the double form.
constexpr auto kValueText = rawText(", discountValue ");
constexpr auto kTotalValueText = rawText(", discountTotalValue ");
constexpr auto kItemVat = byteOrEmpty(", vat ");
constexpr auto kSubTotalVat = character(", vat ");

// Every row starts with the row number, the description and the operation type.
template <class... Tail>
constexpr auto discount(const char* name, uint8_t code, Tail... tail) {
  // The tail follows the three common fields in the order given here, and send must receive its
  // values in that same order after the device number.
  return command(name, code, "Device ", kRow, kDescription, kOperation, tail...);
}

constexpr auto kItemDiscount = discount("itemDiscount", kItemDiscountCode, kValue, kItemVat);
// The _int form wraps the fields of the double form instead of defining new ones, so label and
// position stay the same; firstByteOf adapts the VAT field to a string argument.
constexpr auto kItemDiscountInt =
    discount("itemDiscount_int", kItemDiscountCode, scaled(kValue, 100), firstByteOf(kItemVat));
constexpr auto kItemDiscountStr = discount("itemDiscount", kItemDiscountCode, kValueText, firstByteOf(kItemVat));

constexpr auto kItemDiscount2 = discount("itemDiscount2", kItemDiscount2Code, kValue, kItemVat, kTotalValue);
constexpr auto kItemDiscount2Int = discount("itemDiscount2_int", kItemDiscount2Code, scaled(kValue, 100),
                                            firstByteOf(kItemVat), scaled(kTotalValue, 100));
// Value, VAT and total are all strings here, so exchanging two of them in the export would still
// compile and put them in the wrong fields.
constexpr auto kItemDiscount2Str =
    discount("itemDiscount2", kItemDiscount2Code, kValueText, firstByteOf(kItemVat), kTotalValueText);

// An empty tail: a subtotal carries just the row, the description and the operation type.
constexpr auto kSubTotal = discount("subTotal", kSubTotalCode);

constexpr auto kSubTotalDiscount = discount("subTotalDiscount", kSubTotalDiscountCode, kValue, kSubTotalVat);
// The _int form takes the VAT letter as a char, unlike the item discounts' _int forms.
constexpr auto kSubTotalDiscountInt =
    discount("subTotalDiscount_int", kSubTotalDiscountCode, scaled(kValue, 100), kSubTotalVat);
constexpr auto kSubTotalDiscountStr =
    discount("subTotalDiscount", kSubTotalDiscountCode, kValueText, firstByteOf(kSubTotalVat));

// Value and total stand next to each other with the same type in all three forms, so the compiler
// cannot catch a swap; keep this order in step with the exports.
constexpr auto kSubTotalDiscount2 =
    discount("subTotalDiscount2", kSubTotalDiscount2Code, kValue, kTotalValue, kSubTotalVat);
constexpr auto kSubTotalDiscount2Int = discount("subTotalDiscount2_int", kSubTotalDiscount2Code, scaled(kValue, 100),
                                                scaled(kTotalValue, 100), kSubTotalVat);
constexpr auto kSubTotalDiscount2Str =
    discount("subTotalDiscount2", kSubTotalDiscount2Code, kValueText, kTotalValueText, firstByteOf(kSubTotalVat));

}  // namespace
}  // namespace kasolink::commands

using namespace kasolink::commands;

extern "C" {

KASOLINK_API int itemDiscount(int device, int row, const char* description, int operationType, double discountValue,
                              char vat) {
  return kItemDiscount.send(device, row, description, operationType, discountValue, vat);
}

// Row, operation type and value are all int, so only their position tells them apart.
KASOLINK_API int itemDiscount_int(int device, int row, const char* description, int operationType, int discountValue,
                                  const char* vat) {
  return kItemDiscountInt.send(device, row, description, operationType, discountValue, vat);
}

KASOLINK_API int itemDiscount_str(int device, int row, const char* description, int operationType,
                                  const char* discountValue, const char* vat) {
  return kItemDiscountStr.send(device, row, description, operationType, discountValue, vat);
}

KASOLINK_API int itemDiscount2(int device, int row, const char* description, int operationType, double discountValue,
                               char vat, double discountTotalValue) {
  return kItemDiscount2.send(device, row, description, operationType, discountValue, vat, discountTotalValue);
}

KASOLINK_API int itemDiscount2_int(int device, int row, const char* description, int operationType, int discountValue,
                                   const char* vat, int discountTotalValue) {
  return kItemDiscount2Int.send(device, row, description, operationType, discountValue, vat, discountTotalValue);
}

// For example, (1, 2, "Promo", 0, "5.00", "A", "7.00") pairs 2 with the row, "Promo" with the
// description, 0 with the operation type, "5.00" with the value, "A" with the VAT and "7.00" with
// the total.
KASOLINK_API int itemDiscount2_str(int device, int row, const char* description, int operationType,
                                   const char* discountValue, const char* vat, const char* discountTotalValue) {
  return kItemDiscount2Str.send(device, row, description, operationType, discountValue, vat, discountTotalValue);
}

KASOLINK_API int subTotal(int device, int row, const char* description, int operationType) {
  return kSubTotal.send(device, row, description, operationType);
}

KASOLINK_API int subTotalDiscount(int device, int row, const char* description, int operationType, double discountValue,
                                  char vat) {
  return kSubTotalDiscount.send(device, row, description, operationType, discountValue, vat);
}

KASOLINK_API int subTotalDiscount_int(int device, int row, const char* description, int operationType,
                                      int discountValue, char vat) {
  return kSubTotalDiscountInt.send(device, row, description, operationType, discountValue, vat);
}

// Takes the VAT as a string, while the double and _int forms of this command take a char; the
// descriptor's firstByteOf bridges the difference.
KASOLINK_API int subTotalDiscount_str(int device, int row, const char* description, int operationType,
                                      const char* discountValue, const char* vat) {
  return kSubTotalDiscountStr.send(device, row, description, operationType, discountValue, vat);
}

// The VAT comes last here, whereas itemDiscount2 has it between the two amounts; a call copied
// from one to the other needs its last two arguments exchanged.
KASOLINK_API int subTotalDiscount2(int device, int row, const char* description, int operationType,
                                   double discountValue, double discountTotalValue, char vat) {
  return kSubTotalDiscount2.send(device, row, description, operationType, discountValue, discountTotalValue, vat);
}

KASOLINK_API int subTotalDiscount2_int(int device, int row, const char* description, int operationType,
                                       int discountValue, int discountTotalValue, char vat) {
  return kSubTotalDiscount2Int.send(device, row, description, operationType, discountValue, discountTotalValue, vat);
}

// With three strings in a row at the end, a host that keeps the itemDiscount2_str order compiles
// without complaint but passes its VAT as the total.
KASOLINK_API int subTotalDiscount2_str(int device, int row, const char* description, int operationType,
                                       const char* discountValue, const char* discountTotalValue, const char* vat) {
  return kSubTotalDiscount2Str.send(device, row, description, operationType, discountValue, discountTotalValue, vat);
}

}  // extern "C"
