/**
 * @file kasolink.h
 * @brief libkasolink: drive a fiscal receipt printer over TCP or a serial port.
 *
 * Contract (holds for every export below):
 *
 * - One link at a time per process. An open export (openFM(), openFMBaud(), openFMStopBit())
 *   creates it, closeFM() releases it. An open export called while a link is open closes and
 *   releases the earlier link first.
 * - Command exports take the device number as their first argument; only its low byte reaches the
 *   device. They return 0 on success, the device's refusal code (1..255) when the device answered
 *   with a negative acknowledgement, or one of the negative KASOLINK_ERR_* codes below. A command
 *   export called with no link open writes its call-log line and returns KASOLINK_ERR_NOT_READY
 *   (the reading exports that log their result write no line then).
 * - Texts are NUL-terminated 8-bit strings in the Windows-1250 character set. A null text pointer
 *   is not accepted: pass "" for an empty text. On a serial link the library converts texts to
 *   code page 852 and answers back; on TCP texts pass unchanged.
 * - Ownership: the library owns the link. The host owns its buffers, its output files and its
 *   ResultObject handles; the library never returns memory that the host must free.
 * - Threads: command exports may be called from any thread; each holds the link's lock for its
 *   whole exchange, so frames never interleave on the wire. The open exports, closeFM(),
 *   setTcpTimeout(), rawRead(), rawWrite(), the flag setters and the log switches take no lock:
 *   the host must not call them while a command runs.
 * - Logs: the call log (default "fmlog.txt" in the current directory, on from load) gets one line
 *   per call; passwords are written as "*****". The raw byte log (off until setRawLogginOn())
 *   records every byte sent ("C: ") and received ("S: ") in hexadecimal. Both files are opened
 *   and closed for every write, each under a lock of its own. A log that cannot be written is
 *   skipped silently.
 * - All waits are bounded: see docs/kasolink.md for the waits of each link.
 */
#ifndef KASOLINK_H
#define KASOLINK_H

#include <stdbool.h>

#if defined(_WIN32)
#define KASOLINK_API __declspec(dllexport)
#else
#define KASOLINK_API __attribute__((visibility("default")))
#endif

#ifdef __cplusplus
extern "C" {
#endif

/** @name Return codes
 *  Device refusal codes are 1..255 and are passed on uninterpreted. @{ */
#define KASOLINK_OK 0
/** Open export failed, or a raw read or write was impossible or failed. */
#define KASOLINK_ERR_OPEN (-1)
/** Serial link: no answer byte for 15 s while the device signalled ready (CTS on). */
#define KASOLINK_ERR_SERIAL_SILENT 64
/** Serial link: unexpected failure inside an exchange, a block read or a block upload. */
#define KASOLINK_ERR_SERIAL (-10000)
/** TCP link: unexpected failure inside an exchange, or a failed block upload. */
#define KASOLINK_ERR_TCP (-10001)
/** Protocol violation: a reply or block byte not allowed at that point, or an oversized answer
 *  (above 16 MiB held in memory, above 4 GiB written to a file). */
#define KASOLINK_ERR_PROTOCOL (-10002)
/** The answer of a reading export did not fit into the caller's buffer: a raw copy leaves the
 *  buffer all 0x00, a text copy leaves the empty text. getJournal_str_count() still reports the
 *  answer's length, so the caller can try again with a larger buffer. */
#define KASOLINK_ERR_BUFFER_TOO_SMALL (-10004)
/** No link open; serial port not open, modem status unreadable, or CTS off when a write starts. */
#define KASOLINK_ERR_NOT_READY (-10103)
/** The bitmap file to prepare does not have one bit per pixel. */
#define KASOLINK_ERR_BITMAP_FORMAT (-10104)
/** The serial port does not exist. */
#define KASOLINK_ERR_NO_PORT (-10200)
/** Link failure (resolve, connect, send, receive, connection closed by the device), or an output
 *  or bitmap file that cannot be opened. */
#define KASOLINK_ERR_LINK (-10201)
/** Time-out: no reply within the link's attempts, or a read with an explicit wait expired. */
#define KASOLINK_ERR_TIMEOUT (-10202)
/** @} */

/** Opaque growable byte string owned by the host (createResultObject() .. destroyResultObject()). */
typedef struct ResultObject ResultObject;

/* ---------------------------------------------------------------------------------------------
 * Library, logs
 * ------------------------------------------------------------------------------------------- */

/** @return 106, with or without an open link. */
KASOLINK_API int getVersion(void);
/** Switches the call log on and names its file (an empty name switches it on but writes nowhere). */
KASOLINK_API void setLogginOn(const char* fileName);
/** Switches the call log off. */
KASOLINK_API void setLogginOff(void);
/** Names the raw byte log file, empties it and switches the raw log on. An empty name changes
 *  nothing, except that it switches the log on again if a file was named before. */
KASOLINK_API void setRawLogginOn(const char* fileName);
/** Switches the raw byte log off. */
KASOLINK_API void seRawLogginOff(void);

/* ---------------------------------------------------------------------------------------------
 * Connection lifecycle
 * ------------------------------------------------------------------------------------------- */

/** Opens the link. "COMn", "\\.\COMn" and "/dev/..." are serial ports (57600 baud, one stop bit,
 *  text conversion on); any other text is "host[:port]" for TCP (port 64000 when omitted,
 *  conversion off). Empties the call log first.
 *  @return 0, or -1 when the link cannot be opened. */
KASOLINK_API int openFM(const char* portName);
/** Opens a serial port at 57600 or 115200 baud. @return 0, or -1 (also for a TCP address or any
 *  other baud rate). */
KASOLINK_API int openFMBaud(const char* portName, int baudRate);
/** Opens a serial port at 57600 baud with 1, 2 or 15 (one and a half) stop bits; other values give
 *  one stop bit. @return 0, or -1 (also for a TCP address). */
KASOLINK_API int openFMStopBit(const char* portName, int stopBits);
/** Closes and releases the link. Safe at any time, also twice or without a link. */
KASOLINK_API void closeFM(void);
/** Stores a time-out in milliseconds in the link (not consulted by the TCP waits). */
KASOLINK_API void setTcpTimeout(int timeoutMs);
/** Reads up to @p count bytes, each with a wait of @p timeoutMs ms (0 returns 0 at once). No lock,
 *  no log, no conversion. @return bytes read, or -1 (no link, null buffer, link failure). */
KASOLINK_API int rawRead(char* buffer, int count, int timeoutMs);
/** Sends @p length bytes as they are (0x00 included), without check byte. No lock, no log.
 *  @return bytes written, or -1. */
KASOLINK_API int rawWrite(const char* data, int length);

/* ---------------------------------------------------------------------------------------------
 * Result objects
 * ------------------------------------------------------------------------------------------- */

/** @return a new empty result object, or NULL when memory is exhausted. */
KASOLINK_API ResultObject* createResultObject(void);
/** Destroys a result object; NULL is ignored. */
KASOLINK_API void destroyResultObject(ResultObject* result);
/** @return the number of bytes held (0x00 bytes included); 0 for NULL. */
KASOLINK_API int getResultObjectLength(ResultObject* result);
/** @return the bytes held, followed by one 0x00; valid until the object is filled again or
 *  destroyed. "" for NULL. */
KASOLINK_API const char* getResultObjectString(ResultObject* result);

/* ---------------------------------------------------------------------------------------------
 * Receipt lifecycle. Each sends one command and waits for the device's acknowledgement.
 * ------------------------------------------------------------------------------------------- */

/** Opens a receipt (command 0x20). */
KASOLINK_API int paragonBegin(int device, int row, int saleType, int commType, int paragonType, int recapitulation,
                              int graphicsHeader);
/** Closes and prints the open receipt (0x22). */
KASOLINK_API int paragonEnd(int device, int row, int graphicsHeader);
/** Begins a selling day (0x29). */
KASOLINK_API int sellingDayBegin(int device, int saleMode);
/** Prints the last receipt again (0x2A). */
KASOLINK_API int repeatParagon(int device);
/** Cancels the open receipt with a description (0x2B). */
KASOLINK_API int destroyParagon(int device, int row, const char* description);
/** Cancels the current print job (0xE0). */
KASOLINK_API int printJobCancel(int device);
/** Confirms a note (0xE1). */
KASOLINK_API int confirmNote(int device);

/* ---------------------------------------------------------------------------------------------
 * Item lines. One command per call; the device checks every value.
 *
 * commodityName: item name, converted on a serial link; widened with blanks to 40 characters
 *   while the two-line flag is on (setAutoTwoLineItem).
 * totalPrice, unitPrice: sent with 2 decimals; amount: sent with 3 decimals.
 * vat: VAT letter, one byte.  unit: cut or filled with blanks to exactly 3 characters.
 * receiptNumber (void and return only): number of the receipt the line refers to.
 * _int forms: totalPrice in hundredths, amount in thousandths, unitPrice in ten-thousandths
 *   (so the unit price reaches the device rounded to 2 decimals); vat is a text of which the
 *   first byte is used.
 * _str forms: the three numbers are texts sent byte for byte; vat is a text, first byte used.
 * Return 0 or an error code.
 * ------------------------------------------------------------------------------------------- */
KASOLINK_API int itemSale(int device, int row, const char* commodityName, double totalPrice, char vat, double amount,
                          double unitPrice, const char* unit);
KASOLINK_API int itemSale_int(int device, int row, const char* commodityName, int totalPrice, const char* vat,
                              int amount, int unitPrice, const char* unit);
KASOLINK_API int itemSale_str(int device, int row, const char* commodityName, const char* totalPrice, const char* vat,
                              const char* amount, const char* unitPrice, const char* unit);
KASOLINK_API int itemVoid(int device, int row, const char* commodityName, double totalPrice, char vat, double amount,
                          double unitPrice, const char* unit, const char* receiptNumber);
KASOLINK_API int itemVoid_int(int device, int row, const char* commodityName, int totalPrice, const char* vat,
                              int amount, int unitPrice, const char* unit, const char* receiptNumber);
KASOLINK_API int itemVoid_str(int device, int row, const char* commodityName, const char* totalPrice, const char* vat,
                              const char* amount, const char* unitPrice, const char* unit, const char* receiptNumber);
KASOLINK_API int itemReturn(int device, int row, const char* commodityName, double totalPrice, char vat, double amount,
                            double unitPrice, const char* unit, const char* receiptNumber);
KASOLINK_API int itemReturn_int(int device, int row, const char* commodityName, int totalPrice, const char* vat,
                                int amount, int unitPrice, const char* unit, const char* receiptNumber);
KASOLINK_API int itemReturn_str(int device, int row, const char* commodityName, const char* totalPrice, const char* vat,
                                const char* amount, const char* unitPrice, const char* unit, const char* receiptNumber);
KASOLINK_API int itemNegative(int device, int row, const char* commodityName, double totalPrice, char vat,
                              double amount, double unitPrice, const char* unit);
KASOLINK_API int itemNegative_int(int device, int row, const char* commodityName, int totalPrice, const char* vat,
                                  int amount, int unitPrice, const char* unit);
KASOLINK_API int itemNegative_str(int device, int row, const char* commodityName, const char* totalPrice,
                                  const char* vat, const char* amount, const char* unitPrice, const char* unit);

/** Switches the two-line widening of item names on (any nonzero low byte) or off. Stores the
 *  low byte of twoLineItem in the open link; does nothing without an open link. Writes no log
 *  line and takes no lock: do not call it while another thread runs an item export. */
KASOLINK_API void setAutoTwoLineItem(int twoLineItem);
/** The stored two-line flag; false without an open link. A new link starts with it off. */
KASOLINK_API bool isAutoTwoLineItem(void);

/* ---------------------------------------------------------------------------------------------
 * Discounts and subtotals. discountValue and discountTotalValue are sent with 2 decimals
 * (hundredths in the _int forms, texts byte for byte in the _str forms). The item discounts send
 * an empty VAT field for a blank VAT letter, the subtotal discounts always send the letter.
 * vat is a text (first byte used) in the _str forms and in the item-discount _int forms, a char
 * in the subtotal-discount _int forms. The _str forms log under the base name.
 * ------------------------------------------------------------------------------------------- */
KASOLINK_API int itemDiscount(int device, int row, const char* description, int operationType, double discountValue,
                              char vat);
KASOLINK_API int itemDiscount_int(int device, int row, const char* description, int operationType, int discountValue,
                                  const char* vat);
KASOLINK_API int itemDiscount_str(int device, int row, const char* description, int operationType,
                                  const char* discountValue, const char* vat);
KASOLINK_API int itemDiscount2(int device, int row, const char* description, int operationType, double discountValue,
                               char vat, double discountTotalValue);
KASOLINK_API int itemDiscount2_int(int device, int row, const char* description, int operationType, int discountValue,
                                   const char* vat, int discountTotalValue);
KASOLINK_API int itemDiscount2_str(int device, int row, const char* description, int operationType,
                                   const char* discountValue, const char* vat, const char* discountTotalValue);
KASOLINK_API int subTotal(int device, int row, const char* description, int operationType);
KASOLINK_API int subTotalDiscount(int device, int row, const char* description, int operationType, double discountValue,
                                  char vat);
KASOLINK_API int subTotalDiscount_int(int device, int row, const char* description, int operationType,
                                      int discountValue, char vat);
KASOLINK_API int subTotalDiscount_str(int device, int row, const char* description, int operationType,
                                      const char* discountValue, const char* vat);
KASOLINK_API int subTotalDiscount2(int device, int row, const char* description, int operationType,
                                   double discountValue, double discountTotalValue, char vat);
KASOLINK_API int subTotalDiscount2_int(int device, int row, const char* description, int operationType,
                                       int discountValue, int discountTotalValue, char vat);
KASOLINK_API int subTotalDiscount2_str(int device, int row, const char* description, int operationType,
                                       const char* discountValue, const char* discountTotalValue, const char* vat);

/* ---------------------------------------------------------------------------------------------
 * Payments and drawer. total and payedAmount are sent with 2 decimals, exchangeRate with 4;
 * payedAmount, exchangeRate and totalPayedAmount equal to 0 are sent as the single digit 0.
 * description is cut or filled with blanks to 10 characters. payment1 marks the rate with '+'.
 * _int forms: amounts in hundredths, exchangeRate in ten-thousandths. _str forms: texts sent
 * byte for byte (an empty text is an empty field).
 * setPaymentType*: minCurrency with 2 decimals; overPay is sent inverted (true as the digit 0,
 * false as 1); in the _int forms only the value 1 counts as true.
 * ------------------------------------------------------------------------------------------- */
KASOLINK_API int payment(int device, int row, int paymentNumber, double total, double payedAmount, double exchangeRate,
                         const char* description);
KASOLINK_API int payment_int(int device, int row, int paymentNumber, int total, int payedAmount, int exchangeRate,
                             const char* description);
KASOLINK_API int payment_str(int device, int row, int paymentNumber, const char* total, const char* payedAmount,
                             const char* exchangeRate, const char* description);
KASOLINK_API int payment1(int device, int row, int paymentNumber, double total, double payedAmount, double exchangeRate,
                          const char* description);
KASOLINK_API int payment1_int(int device, int row, int paymentNumber, int total, int payedAmount, int exchangeRate,
                              const char* description);
KASOLINK_API int payment2(int device, int row, int paymentNumber, double total, double payedAmount, double exchangeRate,
                          const char* description, double totalPayedAmount);
KASOLINK_API int payment2_int(int device, int row, int paymentNumber, int total, int payedAmount, int exchangeRate,
                              const char* description, int totalPayedAmount);
KASOLINK_API int depositeInDrawer(int device, int row, const char* description, int operationType, double amount,
                                  int paymentNumber);
KASOLINK_API int depositeInDrawer_int(int device, int row, const char* description, int operationType, int amount,
                                      int paymentNumber);
KASOLINK_API int depositeInDrawer_str(int device, int row, const char* description, int operationType,
                                      const char* amount, int paymentNumber);
KASOLINK_API int setPaymentType(int device, int paymentTypeNumber, double minCurrency, bool overPay);
KASOLINK_API int setPaymentType_int(int device, int paymentTypeNumber, int minCurrency, int overPay);
KASOLINK_API int setPaymentType2(int device, const char* paymentTypeName, int paymentTypeNumber, double minCurrency,
                                 bool overPay);
KASOLINK_API int setPaymentType2_int(int device, const char* paymentTypeName, int paymentTypeNumber, int minCurrency,
                                     int overPay);

/* ---------------------------------------------------------------------------------------------
 * Special sales documents. Only title and the client number are converted on a serial link;
 * voucher, invoice, seller and transaction numbers, dateTime, errCode and the password go out
 * unchanged. amount and price with 2 decimals (texts byte for byte in the _str forms).
 * One-character codes are a char, or a text whose first byte is used in the _str forms; the call
 * log shows such a text as passed, except v48, logged as the character sent.
 * setV48 sends the digit of v48 ('0' + v48, kept to 8 bits); the password is never logged.
 * ------------------------------------------------------------------------------------------- */
KASOLINK_API int redeemVoucher(int device, const char* title, double amount, char vat, double price,
                               const char* voucherNumber);
KASOLINK_API int redeemVoucher_str(int device, const char* title, const char* amount, const char* vat,
                                   const char* price, const char* voucherNumber);
KASOLINK_API int deductDownPayment(int device, const char* title, double amount, char vat, double price);
KASOLINK_API int deductDownPayment_str(int device, const char* title, const char* amount, const char* vat,
                                       const char* price);
KASOLINK_API int setInvoiceNumber(int device, const char* invoiceNumber);
KASOLINK_API int printIssuedParagon(int device, int orderNumber, const char* dateTime);
KASOLINK_API int setClientID(int device, const char* number, int type);
KASOLINK_API int setTransactionID(int device, const char* internalCode);
KASOLINK_API int setV48(int device, const char* password, char v48);
KASOLINK_API int setV48_str(int device, const char* password, const char* v48);
KASOLINK_API int Popis0DPH(int device, char type);
KASOLINK_API int Popis0DPH_str(int device, const char* type);
KASOLINK_API int setSellerID(int device, const char* number, char type);
KASOLINK_API int setSellerID_str(int device, const char* number, const char* type);
KASOLINK_API int opravaDokladu(int device, const char* errCode);

/* ---------------------------------------------------------------------------------------------
 * Printed reports and journals. Each makes the device print with one command and waits for the
 * acknowledgement; nothing comes back. Dates, serial numbers, database names and one-character
 * codes are passed through (the device defines them); a code given as a text sends its first byte
 * (0x00 for an empty text). Dates and serial numbers are converted on a serial link, except in the
 * archive exports, which send their texts unchanged. Numbers of printJournalStructZ and
 * printJournalStructZ1 go out zero-padded to 4 digits (5 -> 0005).
 * ------------------------------------------------------------------------------------------- */

/** Prints a report of a type (X day report, Z daily closure, ...) (0x50). */
KASOLINK_API int printReport(int device, char reportType, int reportNumber);
KASOLINK_API int printReport_str(int device, const char* reportType, int reportNumber);
/** Prints a journal copy chosen by type and number (0x51). */
KASOLINK_API int printJournal(int device, char journalType, int journalNumber);
KASOLINK_API int printJournal_str(int device, const char* journalType, int journalNumber);
/** Interval report of the fiscal memory by date range (0x52). */
KASOLINK_API int printIntervalFPD(int device, int printType, const char* dateFrom, const char* dateTo);
/** Interval report of the fiscal memory by closure number range (0x53). */
KASOLINK_API int printIntervalFPC(int device, int printType, int numberFrom, int numberTo);
/** Structured journal by type and date range (0x57; printJournalStructD1: 0x5A). */
KASOLINK_API int printJournalStructD(int device, char journalType, const char* dateFrom, const char* dateTo);
KASOLINK_API int printJournalStructD_str(int device, const char* journalType, const char* dateFrom, const char* dateTo);
KASOLINK_API int printJournalStructD1(int device, const char* journalType, const char* dateFrom, const char* dateTo);
/** Structured journal by document number range (0x58). */
KASOLINK_API int printJournalStructZ(int device, int numberFrom, int numberTo);
/** Structured journal by document type and number range (0x5B). */
KASOLINK_API int printJournalStructZ1(int device, const char* docType, int numberFrom, int numberTo);
/** The receipt with a serial number (0x59). */
KASOLINK_API int printJournalStructU(int device, const char* paragonSn);
/** The yearly closure (0x52 with the password as its only field; logged as "*****"). */
KASOLINK_API int printYearlyClosure(int device, const char* password);
/** Checks an archive database (0x80). */
KASOLINK_API int validateArchiveDb(int device, const char* archiveDbName);
/** Archive printouts: interval report by date (0x81), receipt by serial (0x82), structured
 *  journal by date (0x83). */
KASOLINK_API int printIntervalFPDArchive(int device, int printType, const char* dateFrom, const char* dateTo,
                                         const char* journalType);
KASOLINK_API int printJournalStructUArchive(int device, const char* paragonSn, const char* journalType);
KASOLINK_API int printJournalStructDArchive(int device, char journalType, const char* dateFrom, const char* dateTo,
                                            const char* archiveDbName);

/* ---------------------------------------------------------------------------------------------
 * Journal retrieval. The answer may span many blocks and hold 0x00 bytes; the library does not
 * interpret it (on a serial link it comes back converted to Windows-1250). Queries: the whole
 * journal (0x9F), D by type and dates (0x97), D1 the same with ';' between fields (0x9A), Z by
 * number range (0x98), Z1 by document type and number range (0x9B), U by receipt serial (0x99).
 *
 * Output forms:
 * - raw copy (void* buffer): an answer that fits is copied unchanged, nothing else is written
 *   (an empty answer leaves the buffer untouched); one that does not fit leaves the whole buffer
 *   0x00 and returns KASOLINK_ERR_BUFFER_TOO_SMALL.
 * - spaced copy (char* buffer): the first min(answer, bufferLen) bytes, 0x00 bytes replaced by
 *   blanks, and a 0x00 after them when the answer is shorter than the buffer (else unterminated).
 * - result object: replaced by the answer; spaced result object: the answer with 0x00 shown as
 *   blanks and one 0x00 appended (length + 1). A failure leaves the object as it was.
 * - _tofile, file opened after the answer: the answer is read first; then the file is created or
 *   truncated and written. A file that cannot be created gives KASOLINK_ERR_LINK after the read; a
 *   failed read leaves an existing file untouched.
 * - file opened before the command (getJournalStructZ1_tofile, saveJournalToFile): created or
 *   truncated first; when that fails KASOLINK_ERR_LINK is returned and nothing is sent. A failed
 *   read leaves the file, possibly empty or partly written.
 * The buffer and result-object forms hold the answer in memory and refuse one above 16 MiB with
 * KASOLINK_ERR_PROTOCOL; the file forms write each block as it arrives (memory stays flat) and
 * accept up to 4 GiB. Files hold exactly the answer's bytes.
 * ------------------------------------------------------------------------------------------- */

/** The whole journal, raw copy. */
KASOLINK_API int getJournal(int device, void* buffer, int bufferLen);
/** As getJournal; stores the answer's length in @p count, also when the buffer was too small. */
KASOLINK_API int getJournal_str_count(int device, void* buffer, int bufferLen, int* count);
/** Reads the whole journal (0x9F, no fields) into @p result, replacing its content (0x00 bytes
 *  kept). The call-log line is written after success and carries the answer; a failure writes no
 *  line and leaves @p result as it was. */
KASOLINK_API int getJournal_ResultObject(int device, ResultObject* result);
/** The whole journal to a file opened after the answer. */
KASOLINK_API int getJournal_str_tofile(int device, const char* fileName);
/** D: spaced copy, spaced result object, file opened after the answer. The _str forms (and
 *  getJournalStructD1_tofile) log journalType as the text passed; only its first byte is sent. */
KASOLINK_API int getJournalStructD(int device, char journalType, const char* dateFrom, const char* dateTo, char* buffer,
                                   int bufferLen);
KASOLINK_API int getJournalStructD_str(int device, const char* journalType, const char* dateFrom, const char* dateTo,
                                       char* buffer, int bufferLen);
KASOLINK_API int getJournalStructD_ResultObject(int device, char journalType, const char* dateFrom, const char* dateTo,
                                                ResultObject* result);
KASOLINK_API int getJournalStructD_Str_ResultObject(int device, const char* journalType, const char* dateFrom,
                                                    const char* dateTo, ResultObject* result);
KASOLINK_API int getJournalStructD_str_tofile(int device, const char* journalType, const char* dateFrom,
                                              const char* dateTo, const char* fileName);
/** D1: raw copy, result object; getJournalStructD1_tofile sends the D query (0x97). */
KASOLINK_API int getJournalStructD1(int device, const char* journalType, const char* dateFrom, const char* dateTo,
                                    void* buffer, int bufferLen);
KASOLINK_API int getJournalStructD1_ResultObject(int device, const char* journalType, const char* dateFrom,
                                                 const char* dateTo, ResultObject* result);
KASOLINK_API int getJournalStructD1_tofile(int device, const char* journalType, const char* dateFrom,
                                           const char* dateTo, const char* fileName);
/** Z: raw copy, result object, file opened after the answer. */
KASOLINK_API int getJournalStructZ(int device, int numberFrom, int numberTo, void* buffer, int bufferLen);
KASOLINK_API int getJournalStructZ_ResultObject(int device, int numberFrom, int numberTo, ResultObject* result);
KASOLINK_API int getJournalStructZ_tofile(int device, int numberFrom, int numberTo, const char* fileName);
/** Z1: raw copy, result object, file opened before the command. A failure of the _tofile form is
 *  logged as "getJournalStructZ1_tofile exception <code>Torvo error <code>". */
KASOLINK_API int getJournalStructZ1(int device, const char* docType, int numberFrom, int numberTo, void* buffer,
                                    int bufferLen);
KASOLINK_API int getJournalStructZ1_ResultObject(int device, const char* docType, int numberFrom, int numberTo,
                                                 ResultObject* result);
KASOLINK_API int getJournalStructZ1_tofile(int device, const char* docType, int numberFrom, int numberTo,
                                           const char* fileName);
/** U: raw copy, result object, file opened after the answer. */
KASOLINK_API int getJournalStructU(int device, const char* paragonSn, void* buffer, int bufferLen);
KASOLINK_API int getJournalStructU_ResultObject(int device, const char* paragonSn, ResultObject* result);
KASOLINK_API int getJournalStructU_tofile(int device, const char* paragonSn, const char* fileName);
/** A journal chosen by type and number (0x9F with two fields) to a file opened before the
 *  command. */
KASOLINK_API int saveJournalToFile(int device, char journalType, int journalNumber, const char* journalFile);
KASOLINK_API int saveJournalToFile_str(int device, const char* journalType, int journalNumber, const char* journalFile);

/* ---------------------------------------------------------------------------------------------
 * Variables, last document and document IDs. A text copy into result/resultSize holds the bytes
 * up to the first 0x00 and a terminator; when they do not fit, result is the empty text and
 * KASOLINK_ERR_BUFFER_TOO_SMALL is returned. A variable's value is its answer without a closing
 * CR LF or LF CR; an answer of two bytes or fewer is the empty value. The variable exports and
 * getLastParagon write their call-log line after success only, with the result.
 * ------------------------------------------------------------------------------------------- */

/** The value of a device variable (0x92) as text. */
KASOLINK_API int getVariable(int device, const char* variableCode, char* result, int resultSize);
KASOLINK_API int getVariableResultObject(int device, const char* variableCode, ResultObject* result);
/** @return the value, held per thread until that thread's next call; "Error" when the call
 *  failed (the code is lost). */
KASOLINK_API const char* getVariableStr(int device, const char* variableCode);
/** The last receipt (0x93), spaced copy without terminator: the rest of the buffer is untouched. */
KASOLINK_API int getLastParagon(int device, char* buffer, int bufferLen);
/** Reads the last receipt (0x93, no fields) into @p result, replacing its content unchanged.
 *  The call-log line (the answer's length, then the answer on a line of its own) is written after
 *  success only; a failure writes no line and leaves @p result as it was. */
KASOLINK_API int getLastParagonResultObject(int device, ResultObject* result);
/** Interval data of the fiscal memory by date range (0x9C) or number range (0x9D), as text. */
KASOLINK_API int getIntervalFPD(int device, int printType, const char* dateFrom, const char* dateTo, char* result,
                                int resultSize);
KASOLINK_API int getIntervalFPC(int device, int printType, int numberFrom, int numberTo, char* result, int resultSize);
/** The identifiers of a receipt found by an input of a type (0xAF), as text or in a result
 *  object. */
KASOLINK_API int getParagonIDs(int device, char inputType, const char* input, char* result, int resultSize);
KASOLINK_API int getParagonIDs_str(int device, const char* inputType, const char* input, char* result, int resultSize);
KASOLINK_API int getParagonIDs_ResultObject(int device, char inputType, const char* input, ResultObject* result);
KASOLINK_API int getParagonIDs_str_ResultObject(int device, const char* inputType, const char* input,
                                                ResultObject* result);
/** Sends @p data (up to its first 0x00) as a complete frame, unchanged: no framing, no device
 *  byte, no conversion; the link adds the check byte and awaits the acknowledgement. */
KASOLINK_API int sendUnspecifiedData(const char* data);

/* ---------------------------------------------------------------------------------------------
 * Maintenance and backups. Passwords go out unchanged and are logged as "*****". getBCKP and
 * saveBCKP read one backup page per call; getRAMMP and saveRAMMP the RAMMP block. The buffer forms
 * are raw copies, the save forms files opened before the command (see Journal retrieval).
 * ------------------------------------------------------------------------------------------- */

KASOLINK_API int getBCKP(int device, const char* password, int page, void* buffer, int bufferLen);
KASOLINK_API int saveBCKP(int device, const char* password, int page, const char* filePath);
KASOLINK_API int restoreBCKP(int device, const char* password);
KASOLINK_API int getRAMMP(int device, const char* password, void* buffer, int bufferLen);
KASOLINK_API int saveRAMMP(int device, const char* password, const char* filePath);
KASOLINK_API int swReset(int device, const char* password);
KASOLINK_API int testTorvoFM(int device, const char* password, int testNumber);
/** Sends the flag as 1 or 0 and the identifier unchanged (0x38). */
KASOLINK_API int freeID(int device, bool print, const char* identifier);
KASOLINK_API int verifyCRCELJ(int device, int closureNumber);
KASOLINK_API int closeELJcard(int device);
/** The inspection text is converted on a serial link and not logged. */
KASOLINK_API int inspectionE1(int device, const char* inspectionText, int deltaSI);
/** Clears the device's error states (0xE2); logged as "resetStates". */
KASOLINK_API int clearErrorStates(int device);

/* ---------------------------------------------------------------------------------------------
 * Online registration data and unsent packets. Every text goes out unchanged (never converted);
 * the library reads no file named here. GPS coordinates are sent with exactly 10 decimals.
 * ------------------------------------------------------------------------------------------- */

KASOLINK_API int setLocationGPS(int device, double vertX, double vertY);
KASOLINK_API int setLocationAddress(int device, const char* municipality, const char* street, const char* number,
                                    const char* subNumber, const char* zip);
KASOLINK_API int setLocationOther(int device, const char* description);
KASOLINK_API int setEmail(int device, const char* email);
/** Only the first byte of @p type is sent; @p port is a 16-bit number. */
KASOLINK_API int setSMTP(int device, const char* type, const char* ipAddress, short port, const char* localDir);
/** The password is logged as "*****". */
KASOLINK_API int setAutKey(int device, const char* password, const char* filePath);
KASOLINK_API int setPCHDU(int device, char interfaceType, const char* interfaceTitle);
KASOLINK_API int setPCHDU_str(int device, const char* interfaceType, const char* interfaceTitle);
KASOLINK_API int setSubjectIDData(int device, const char* filePath);
KASOLINK_API int printUnsentSFSpackets(int device);
KASOLINK_API int sendUnsentSFSpacket(int device);
KASOLINK_API int synchronizationToPPEKK(int device);
KASOLINK_API int getLastTransactionPackets(int device, int transactionCount);

/* ---------------------------------------------------------------------------------------------
 * Fiscal settings. Each sends one command and waits for the device's acknowledgement; the device
 * checks every value (a wrong password, a rate or date it does not take is refused with its code).
 * Passwords are sent as converted text and logged as "*****". Texts are converted on a serial
 * link and sent whole, without a length limit.
 *
 * VAT rates are sent as whole numbers: the fraction of vatValue is dropped (20.9 sends 20; a
 * value without a 32-bit integer, NaN or infinite, sends -2147483648). setVAT sends its
 * reverseConstant with six significant digits (16.666666 as 16.6667) and as an empty field when
 * it is negative; setAllVats, setAllVats2 and setAllVats3 send every value as a whole number.
 * vat: the VAT letter, a char, or a text whose first byte is used (setVAT_str, setVAT_int).
 * setVAT_int: vatValue and reverseConstant in hundredths (2050 sends the rate 20 and 20.5 as the
 * constant). setAllVats: five pairs for the letters A..E; setAllVats2 (doubles) and setAllVats3
 * (ints sent unchanged): eight pairs A..H and the date from which they apply.
 * ------------------------------------------------------------------------------------------- */
KASOLINK_API int setVAT(int device, const char* password, char vat, double vatValue, double reverseConstant);
KASOLINK_API int setVAT_str(int device, const char* password, const char* vat, double vatValue, double reverseConstant);
KASOLINK_API int setVAT_int(int device, const char* password, const char* vat, int vatValue, int reverseConstant);
KASOLINK_API int setAllVats(int device, const char* password, double vatValueA, double reverseConstantA,
                            double vatValueB, double reverseConstantB, double vatValueC, double reverseConstantC,
                            double vatValueD, double reverseConstantD, double vatValueE, double reverseConstantE);
KASOLINK_API int setAllVats2(int device, const char* password, double vatValueA, double reverseConstantA,
                             double vatValueB, double reverseConstantB, double vatValueC, double reverseConstantC,
                             double vatValueD, double reverseConstantD, double vatValueE, double reverseConstantE,
                             double vatValueF, double reverseConstantF, double vatValueG, double reverseConstantG,
                             double vatValueH, double reverseConstantH, const char* date);
KASOLINK_API int setAllVats3(int device, const char* password, int vatValueA, int reverseConstantA, int vatValueB,
                             int reverseConstantB, int vatValueC, int reverseConstantC, int vatValueD,
                             int reverseConstantD, int vatValueE, int reverseConstantE, int vatValueF,
                             int reverseConstantF, int vatValueG, int reverseConstantG, int vatValueH,
                             int reverseConstantH, const char* date);
/** Numbered device parameter (0xBD). */
KASOLINK_API int setParameter(int device, const char* password, int paramNumber, int paramValue);
/** Numbered printer parameter (0xD6). */
KASOLINK_API int setPParameter(int device, const char* password, int paramType, int value);
/** Header line @p rowNumber of every document (0xBC). */
KASOLINK_API int setHeader(int device, const char* password, int rowNumber, const char* text);
/** Additional header (0xC1), additional footer (0xC2) and super-footer (0xCE) texts. */
KASOLINK_API int setAdditionalHeader(int device, const char* text);
KASOLINK_API int setAdditionalFooter(int device, const char* text);
KASOLINK_API int setSuperFooter(int device, const char* text);
/** Pre-line text (0xC3). Writes no call-log line. */
KASOLINK_API int setPreline(int device, const char* text);
/** Post-line text (0xC4). */
KASOLINK_API int setPostline(int device, const char* description);
/** Changes the device password (0xB7); both passwords are logged as "*****". */
KASOLINK_API int setPassword(int device, const char* oldPassword, const char* newPassword);
KASOLINK_API int setPrinterType(int device, const char* servicePassword, int printerType, int printFormat);
/** Device date and time (0xBF), a text in the device's format. */
KASOLINK_API int setDateTime(int device, const char* date);
/** Euro exchange rate (0xB2), sent with 4 decimals; the _int form in ten-thousandths. */
KASOLINK_API int setEuroExchangeRate(int device, double exchangeRate);
KASOLINK_API int setEuroExchangeRate_int(int device, int exchangeRate);
/** Printer column width (0xD8) and printer baud rate (0xB4). */
KASOLINK_API int setPRNcolumns(int device, int width);
KASOLINK_API int setPRNBd(int device, int baud);
/** 0xDA. Only the device number is logged. */
KASOLINK_API int setDeltaSI(int device, const char* password, int value);
/** 0xDB. The password is not logged. */
KASOLINK_API int setDispF(int device, const char* password, int dispF, int dispT, const char* parameter);
/** Escape sequence (0xC7), converted on a serial link like any text. */
KASOLINK_API int setEscapeSequence(int device, const char* sequence);

/* ---------------------------------------------------------------------------------------------
 * Device initialisation and fiscalisation (service operations). Each sends its passwords and
 * texts as converted text fields and waits for the acknowledgement; the device checks the
 * passwords and refuses what its state does not allow. Passwords are logged as "*****".
 * ------------------------------------------------------------------------------------------- */
/** Initialises the fiscal printer (0xF0). */
KASOLINK_API int initFP(int device, const char* servicePassword);
/** Defiscalises the fiscal module (0xF1). */
KASOLINK_API int defiscalizationFM(int device, const char* servicePassword);
/** Initialises a new electronic journal (0xF3). */
KASOLINK_API int initELJ(int device, const char* servicePassword);
/** Initialises the fiscal module (0xF4). */
KASOLINK_API int initFM(int device, const char* servicePassword);
/** Enables an inspection (0xF6). */
KASOLINK_API int inspectionEnabled(int device, const char* servicePassword);
/** Fiscalises the device with its DKP text (0xB0). */
KASOLINK_API int fiscalization(int device, const char* password, const char* dkp);

/* ---------------------------------------------------------------------------------------------
 * Graphics and logos. A logo is loaded in two steps:
 *
 * 1. prepareGraphicHeader() reads a Windows bitmap file with one bit per pixel (white palette
 *    colours are light, all others dark) and keeps it, converted into the device's raster, band
 *    and column formats, in the open link under imageIndex. The first image prepared under an
 *    index stays: preparing the same index again changes nothing that is loaded later. Nothing is
 *    sent; an open link is needed (KASOLINK_ERR_NOT_READY without one). It writes "Path: <file>"
 *    and, once the file is a bitmap, "OK" to standard output. Returns KASOLINK_ERR_LINK when the
 *    file cannot be read as a bitmap, KASOLINK_ERR_BITMAP_FORMAT when it has another bit depth.
 *    With inverse nonzero dark and light are swapped.
 * 2. A load sends its command frame and then the prepared image as data blocks, holding the link
 *    for both, so no other command can fall between them. An index never prepared is sent as the
 *    empty image 00 00 00 00. A failed image transfer returns KASOLINK_ERR_TCP (TCP) or
 *    KASOLINK_ERR_SERIAL.
 *
 * leftSpacing1..6: sent as one field, each value in two digits (5 as 05). printLogoAfterPrint:
 * sent as the digit 1 (nonzero) or 0.
 * ------------------------------------------------------------------------------------------- */
KASOLINK_API int prepareGraphicHeader(int imageIndex, const char* fileName);
KASOLINK_API int prepareGraphicHeader_inverse(int imageIndex, const char* fileName, int inverse);
/** Loads the raster image @p imageNumber (0xD0). */
KASOLINK_API int loadGHMMC(int device, int imageNumber, int leftSpacing);
/** Loads the band image @p imageNumber (0xD2). */
KASOLINK_API int loadGHMMC1(int device, int imageNumber, int leftSpacing);
/** Loads the column images 1..imageCount after one frame (0xD1). An imageCount above 6 sends
 *  nothing and returns 0; 0 or less sends the frame alone. A failed image transfer writes
 *  "Torvo error <code>" to standard output and returns the code. */
KASOLINK_API int loadGHNV(int device, int imageCount, int leftSpacing1, int leftSpacing2, int leftSpacing3,
                          int leftSpacing4, int leftSpacing5, int leftSpacing6, int printLogoAfterPrint);
/** Loads each prepared column image i of 1..imageCount with a frame of its own (0xD1, the first
 *  field i); images not prepared are skipped. Stops at the first failure (images already sent
 *  stay loaded). */
KASOLINK_API int loadGHNV2(int device, int imageCount, int leftSpacing1, int leftSpacing2, int leftSpacing3,
                           int leftSpacing4, int leftSpacing5, int leftSpacing6, bool printLogoAfterPrint);
/** Loads the column image of index 9 as the RAM bitmap (0xD1); without one only the frame is
 *  sent. */
KASOLINK_API int loadRAMBitMap(int device, int leftSpacing, int printLogoAfterPrint);
/** Prints @p imageDataByteSize bytes of image data encoded by the host (0xDE), sent unchanged;
 *  a size of 0 or less (or NULL data) sends the empty image. */
KASOLINK_API int printGraphic(int device, int printType, int graphicIndex, const char* imageData,
                              int imageDataByteSize);

/* ---------------------------------------------------------------------------------------------
 * Barcodes, QR codes, display and free text. Texts are converted on a serial link; code types,
 * sizes and display types are the device's.
 * ------------------------------------------------------------------------------------------- */
/** Prints a barcode (0x37). */
KASOLINK_API int printBC(int device, int codeType, const char* code);
/** Barcode print settings (0xD5). */
KASOLINK_API int setBCparm(int device, int textPosition, int textFont, int height, int width);
/** QR code print settings (0xEC). */
KASOLINK_API int setQRparm(int device, int model, int moduleWidth, int errorCorrectionLevel, int leftMargin,
                           int viewMode);
/** Prints a QR code (0xED): the frame, then @p text as data blocks of up to 256 bytes, with no
 *  other command between them. An empty text sends the frame alone. */
KASOLINK_API int printQRCode(int device, const char* text);
/** Writes @p text to a display (0xC5), after the device's escape sequence @p escSequence. */
KASOLINK_API int printDisplay(int device, int displayType, const char* escSequence, const char* text);
/** Clears a display (0xC6). */
KASOLINK_API int clearDisplay(int device, int displayType, const char* escSequence);
/** Prints a line of free text (0x31); printAnnouncementNF sends the same fields with 0x32. */
KASOLINK_API int printAnnouncement(int device, int rowNumber, const char* text);
KASOLINK_API int printAnnouncementNF(int device, int rowNumber, const char* text);

#ifdef __cplusplus
}
#endif

#endif /* KASOLINK_H */
