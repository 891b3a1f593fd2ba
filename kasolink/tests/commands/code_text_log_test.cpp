// Every export that takes a one-character code as a text (a VAT letter; a report, journal,
// document, input, interface or SMTP type; a V48 digit) sends the text's first byte only, while
// its call-log line shows either that character or the whole text as passed, as each export's
// line is defined: "journalType D" in getJournalStructD1, "journalType DX" in
// getJournalStructD_str. Each row calls one export with a code text of two characters, so that
// the two readings differ, and holds the frame and the log line byte for byte.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "commands/reading_rig.h"
#include "commands/sales_cases.h"
#include "commands/sales_rig.h"
#include "kasolink.h"

namespace kasolink::commands {
namespace {

enum class Reply {
  Ack,          // a command: the device acknowledges
  Empty,        // a reading export: the device answers with an empty answer (EOT)
  EmptyToFile,  // as Empty, into the output file, whose path ends the log line
};

struct CodeTextCase {
  const char* name;
  Reply reply;
  std::function<int(Output&)> call;
  std::string frame;  // without the check byte
  std::string log;    // for EmptyToFile, the line up to the file's path
};

void PrintTo(const CodeTextCase& c, std::ostream* os) { *os << c.name; }
std::string codeTextCaseName(const ::testing::TestParamInfo<CodeTextCase>& info) { return info.param.name; }

// The log line of the item rows below: row 1, name Syr, price, amount and unit price 1, unit kg, VAT
// letter C (of the text CD), then the receipt number of the void and return lines.
std::string itemLog(const std::string& name, const char* receipt = nullptr) {
  std::string line = name + "Device 1, row 1, commodityName Syr, total price 1, vat C, amount 1, unit price 1, unit kg";
  if (receipt) line += std::string(", receiptNumber ") + receipt;
  return line;
}

std::vector<CodeTextCase> codeTextCases() {
  return {
      // ---- Item lines: the VAT letter as its character ----
      {"ItemSaleInt", Reply::Ack, [](Output&) { return itemSale_int(1, 1, "Syr", 100, "CD", 1000, 10000, "kg"); },
       frame(0x24, {"1", "Syr", "1.00", "C", "1.000", "1.00", "kg "}), itemLog("itemSale_int ")},
      {"ItemSaleStr", Reply::Ack, [](Output&) { return itemSale_str(1, 1, "Syr", "1", "CD", "1", "1", "kg"); },
       frame(0x24, {"1", "Syr", "1", "C", "1", "1", "kg "}), itemLog("itemSale_str ")},
      {"ItemVoidInt", Reply::Ack, [](Output&) { return itemVoid_int(1, 1, "Syr", 100, "CD", 1000, 10000, "kg", "R1"); },
       frame(0x25, {"1", "Syr", "1.00", "C", "1.000", "1.00", "kg ", "R1"}), itemLog("itemVoid_int", "R1")},
      {"ItemVoidStr", Reply::Ack, [](Output&) { return itemVoid_str(1, 1, "Syr", "1", "CD", "1", "1", "kg", "R1"); },
       frame(0x25, {"1", "Syr", "1", "C", "1", "1", "kg ", "R1"}), itemLog("itemVoid_str", "R1")},
      {"ItemReturnInt", Reply::Ack,
       [](Output&) { return itemReturn_int(1, 1, "Syr", 100, "CD", 1000, 10000, "kg", "R1"); },
       frame(0x28, {"1", "Syr", "1.00", "C", "1.000", "1.00", "kg ", "R1"}), itemLog("itemReturn_int", "R1")},
      {"ItemReturnStr", Reply::Ack,
       [](Output&) { return itemReturn_str(1, 1, "Syr", "1", "CD", "1", "1", "kg", "R1"); },
       frame(0x28, {"1", "Syr", "1", "C", "1", "1", "kg ", "R1"}), itemLog("itemReturn_str", "R1")},
      {"ItemNegativeInt", Reply::Ack,
       [](Output&) { return itemNegative_int(1, 1, "Syr", 100, "CD", 1000, 10000, "kg"); },
       frame(0x2D, {"1", "Syr", "1.00", "C", "1.000", "1.00", "kg "}), itemLog("itemNegative_int")},
      {"ItemNegativeStr", Reply::Ack, [](Output&) { return itemNegative_str(1, 1, "Syr", "1", "CD", "1", "1", "kg"); },
       frame(0x2D, {"1", "Syr", "1", "C", "1", "1", "kg "}), itemLog("itemNegative_str")},
      // ---- Discounts: the VAT letter as its character ----
      {"ItemDiscountInt", Reply::Ack, [](Output&) { return itemDiscount_int(1, 3, "Z", 1, 1000, "AB"); },
       frame(0x26, {"3", "Z", "1", "10.00", "A"}),
       "itemDiscount_intDevice 1, row 3, description Z, operationType 1, discountValue 10, vat A"},
      {"ItemDiscountStr", Reply::Ack, [](Output&) { return itemDiscount_str(1, 3, "Z", 1, "10", "AB"); },
       frame(0x26, {"3", "Z", "1", "10", "A"}),
       "itemDiscountDevice 1, row 3, description Z, operationType 1, discountValue 10, vat A"},
      {"ItemDiscount2Int", Reply::Ack, [](Output&) { return itemDiscount2_int(1, 3, "Z", 1, 1000, "AB", 550); },
       frame(0x34, {"3", "Z", "1", "10.00", "A", "5.50"}),
       "itemDiscount2_intDevice 1, row 3, description Z, operationType 1, discountValue 10, vat A, "
       "discountTotalValue 5.5"},
      {"ItemDiscount2Str", Reply::Ack, [](Output&) { return itemDiscount2_str(1, 3, "Z", 1, "10", "AB", "5.5"); },
       frame(0x34, {"3", "Z", "1", "10", "A", "5.5"}),
       "itemDiscount2Device 1, row 3, description Z, operationType 1, discountValue 10, vat A, "
       "discountTotalValue 5.5"},
      {"SubTotalDiscountStr", Reply::Ack, [](Output&) { return subTotalDiscount_str(1, 3, "Z", 1, "10", "AB"); },
       frame(0x2C, {"3", "Z", "1", "10", "A"}),
       "subTotalDiscountDevice 1, row 3, description Z, operationType 1, discountValue 10, vat A"},
      {"SubTotalDiscount2Str", Reply::Ack, [](Output&) { return subTotalDiscount2_str(1, 3, "Z", 1, "10", "5", "AB"); },
       frame(0x35, {"3", "Z", "1", "10", "5", "A"}),
       "subTotalDiscount2Device 1, row 3, description Z, operationType 1, discountValue 10, "
       "discountTotalValue 5, vat A"},
      // ---- VAT rates: the letter as its character ----
      {"SetVatStr", Reply::Ack, [](Output&) { return setVAT_str(1, "p", "AB", 20.0, 16.5); },
       frame(0xBE, {"p", "A", "20", "16.5"}),
       "setVATdevice 1, password *****, vat A, vatValue 20, reverseConstant 16.5"},
      {"SetVatInt", Reply::Ack, [](Output&) { return setVAT_int(1, "p", "AB", 2050, 1694); },
       frame(0xBE, {"p", "A", "20", "16.94"}),
       "setVAT_intdevice 1, password *****, vat A, vatValue 20.5, reverseConstant 16.94"},
      // ---- Special documents: the V48 digit as the character sent; the VAT letter and the type
      // codes as the text passed ----
      {"SetV48Str", Reply::Ack, [](Output&) { return setV48_str(1, "x", "25"); }, frame(0xA4, {"x", "2"}),
       "setV48device 1password *****v48 2"},
      {"RedeemVoucherStr", Reply::Ack, [](Output&) { return redeemVoucher_str(1, "P", "5", "AB", "4", "V-1"); },
       frame(0xC0, {"P", "5", "A", "4", "V-1"}), "redeemVoucherdevice 1title Pamount 5vat ABprice 4voucherNumber V-1"},
      {"DeductDownPaymentStr", Reply::Ack, [](Output&) { return deductDownPayment_str(1, "Z", "1", "AB", "1"); },
       frame(0xB3, {"Z", "1", "A", "1"}), "deductDownPaymentdevice 1title Zamount 1vat ABprice 1"},
      {"Popis0DphStr", Reply::Ack, [](Output&) { return Popis0DPH_str(1, "ZX"); }, frame(0x9E, {"Z"}),
       "Popis0DPHdevice 1type ZX"},
      {"SetSellerIdStr", Reply::Ack, [](Output&) { return setSellerID_str(1, "S-7", "PX"); }, frame(0x96, {"S-7", "P"}),
       "setSellerIDdevice 1number S-7type PX"},
      // ---- Printed reports: the type as its character ----
      {"PrintReportStr", Reply::Ack, [](Output&) { return printReport_str(1, "XZ", 3); }, frame(0x50, {"X", "3"}),
       "printReport_strdevice 1, reportType X, reportNumber 3"},
      {"PrintJournalStr", Reply::Ack, [](Output&) { return printJournal_str(1, "PX", 4); }, frame(0x51, {"P", "4"}),
       "printJournal_strdevice 1, journalType P, journalNumber 4"},
      {"PrintJournalStructDStr", Reply::Ack, [](Output&) { return printJournalStructD_str(1, "AX", "", ""); },
       frame(0x57, {"A", "", ""}), "printJournalStructD_strdevice 1, journalType A, dateFrom , dateTo "},
      {"PrintJournalStructD1", Reply::Ack, [](Output&) { return printJournalStructD1(1, "NX", "", ""); },
       frame(0x5A, {"N", "", ""}), "printJournalStructD1device 1, journalType N, dateFrom , dateTo "},
      {"PrintJournalStructZ1", Reply::Ack, [](Output&) { return printJournalStructZ1(1, "PX", 1, 31); },
       frame(0x5B, {"P", "0001", "0031"}), "printJournalStructZ1 deviceNumber 1, docType P, numberFrom 1, numberTo 31"},
      // ---- Journal retrieval: D_str in all its forms and the file form of D1 log the text, the
      // other D1 forms, Z1 and saveJournalToFile_str the character ----
      {"GetJournalStructDStr", Reply::Empty,
       [](Output& o) { return getJournalStructD_str(1, "DX", "", "", o.data(), o.size()); }, frame(0x97, {"D", "", ""}),
       "getJournalStructD_str device 1, journalType DX, dateFrom , dateTo "},
      {"GetJournalStructDStrResultObject", Reply::Empty,
       [](Output& o) { return getJournalStructD_Str_ResultObject(1, "DX", "", "", o.result.object); },
       frame(0x97, {"D", "", ""}), "getJournalStructD_str_ResultObject device 1, journalType DX, dateFrom , dateTo "},
      {"GetJournalStructDStrToFile", Reply::EmptyToFile,
       [](Output& o) { return getJournalStructD_str_tofile(1, "DX", "", "", o.path.c_str()); },
       frame(0x97, {"D", "", ""}),
       "getJournalStructD_str_tofile device 1, journalType DX, dateFrom , dateTo , fileName "},
      {"GetJournalStructD1", Reply::Empty,
       [](Output& o) { return getJournalStructD1(1, "DX", "", "", o.data(), o.size()); }, frame(0x9A, {"D", "", ""}),
       "getJournalStructD1 device 1, journalType D, dateFrom , dateTo "},
      {"GetJournalStructD1ResultObject", Reply::Empty,
       [](Output& o) { return getJournalStructD1_ResultObject(1, "DX", "", "", o.result.object); },
       frame(0x9A, {"D", "", ""}), "getJournalStructD1_ResultObject device 1, journalType D, dateFrom , dateTo "},
      {"GetJournalStructD1ToFile", Reply::EmptyToFile,
       [](Output& o) { return getJournalStructD1_tofile(1, "DX", "", "", o.path.c_str()); }, frame(0x97, {"D", "", ""}),
       "getJournalStructD1_tofile device 1, journalType DX, dateFrom , dateTo , fileName "},
      {"GetJournalStructZ1", Reply::Empty,
       [](Output& o) { return getJournalStructZ1(1, "PX", 1, 2, o.data(), o.size()); },
       frame(0x9B, {"P", "0001", "0002"}), "getJournalStructZ1 device 1docType P, numberFrom 1, numberTo 2"},
      {"GetJournalStructZ1ResultObject", Reply::Empty,
       [](Output& o) { return getJournalStructZ1_ResultObject(1, "PX", 1, 2, o.result.object); },
       frame(0x9B, {"P", "0001", "0002"}),
       "getJournalStructZ1_ResultObject device 1docType P, numberFrom 1, numberTo 2"},
      {"GetJournalStructZ1ToFile", Reply::EmptyToFile,
       [](Output& o) { return getJournalStructZ1_tofile(1, "PX", 1, 2, o.path.c_str()); },
       frame(0x9B, {"P", "0001", "0002"}),
       "getJournalStructZ1_tofile device 1docType P, numberFrom 1, numberTo 2, fileName "},
      {"SaveJournalToFileStr", Reply::EmptyToFile,
       [](Output& o) { return saveJournalToFile_str(1, "PX", 12, o.path.c_str()); }, frame(0x9F, {"P", "12"}),
       "saveJournalToFile_strdevice 1, journalType P, journalNumber 12, journalFile "},
      // ---- Receipt identifiers: the input type as its character ----
      {"GetParagonIDsStr", Reply::Empty, [](Output& o) { return getParagonIDs_str(1, "SX", "5", o.data(), o.size()); },
       frame(0xAF, {"S", "5"}), "getParagonIDsdevice 1inputType Sinput 5"},
      {"GetParagonIDsStrResultObject", Reply::Empty,
       [](Output& o) { return getParagonIDs_str_ResultObject(1, "SX", "5", o.result.object); }, frame(0xAF, {"S", "5"}),
       "getParagonIDs_str_ResultObjectdevice 1inputType Sinput 5"},
      // ---- Online data: the SMTP and interface types as their character ----
      {"SetSMTP", Reply::Ack, [](Output&) { return setSMTP(1, "TLS", "h", 587, "d"); },
       frame(0xA6, {"T", "h", "587", "d"}), "setSMTPdevice 1type TipAddress hport 587localDir d"},
      {"SetPCHDUStr", Reply::Ack, [](Output&) { return setPCHDU_str(1, "UX", "R"); }, frame(0xCD, {"U", "R"}),
       "setPCHDUdevice 1interfaceType UinterfaceTitle R"},
  };
}

class CodeTextLogTest : public SalesRigTest, public ::testing::WithParamInterface<CodeTextCase> {};

TEST_P(CodeTextLogTest, SendsTheFirstByteAndLogsTheCodeAsTheExportsLineShowsIt) {
  const CodeTextCase& row = GetParam();
  Output out(temp.file("answer.bin"));
  if (row.reply != Reply::Ack) device.script({testkit::eot()});
  expectRow({row.name, [&] { return row.call(out); }, row.frame,
             row.reply == Reply::EmptyToFile ? row.log + out.path : row.log});
}

INSTANTIATE_TEST_SUITE_P(CodeText, CodeTextLogTest, ::testing::ValuesIn(codeTextCases()), codeTextCaseName);

}  // namespace
}  // namespace kasolink::commands
