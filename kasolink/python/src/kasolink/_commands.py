"""Generated from kasolink/include/kasolink.h by kasolink/python/gen_commands.py: do not edit.

The return codes, the C signature of every export, and one method per command export.
"""
# Regenerate with: python3 kasolink/python/gen_commands.py
from __future__ import annotations

import os
from typing import Any, Dict, Optional, Tuple, Union

StrPath = Union[str, "os.PathLike[str]"]

# The library's codes, exported by the package (kasolink.ERR_TIMEOUT).
__all__ = ['ERR_OPEN', 'ERR_SERIAL_SILENT', 'ERR_SERIAL', 'ERR_TCP', 'ERR_PROTOCOL', 'ERR_BUFFER_TOO_SMALL', 'ERR_NOT_READY', 'ERR_BITMAP_FORMAT', 'ERR_NO_PORT', 'ERR_LINK', 'ERR_TIMEOUT']

ERR_OPEN = -1
ERR_SERIAL_SILENT = 64
ERR_SERIAL = -10000
ERR_TCP = -10001
ERR_PROTOCOL = -10002
ERR_BUFFER_TOO_SMALL = -10004
ERR_NOT_READY = -10103
ERR_BITMAP_FORMAT = -10104
ERR_NO_PORT = -10200
ERR_LINK = -10201
ERR_TIMEOUT = -10202

# Library codes: name, value and the header's description.
CODES: Tuple[Tuple[str, int, str], ...] = (
    ('KASOLINK_ERR_OPEN', -1, 'Open export failed, or a raw read or write was impossible or failed.'),
    ('KASOLINK_ERR_SERIAL_SILENT', 64, 'Serial link: no answer byte for 15 s while the device signalled ready (CTS on).'),
    ('KASOLINK_ERR_SERIAL', -10000, 'Serial link: unexpected failure inside an exchange, a block read or a block upload.'),
    ('KASOLINK_ERR_TCP', -10001, 'TCP link: unexpected failure inside an exchange, or a failed block upload.'),
    ('KASOLINK_ERR_PROTOCOL', -10002, 'Protocol violation: a reply or block byte not allowed at that point, or an oversized answer (above 16 MiB held in memory, above 4 GiB written to a file).'),
    ('KASOLINK_ERR_BUFFER_TOO_SMALL', -10004, "The answer of a reading export did not fit into the caller's buffer: a raw copy leaves the buffer all 0x00, a text copy leaves the empty text. getJournal_str_count() still reports the answer's length, so the caller can try again with a larger buffer."),
    ('KASOLINK_ERR_NOT_READY', -10103, 'No link open; serial port not open, modem status unreadable, or CTS off when a write starts.'),
    ('KASOLINK_ERR_BITMAP_FORMAT', -10104, 'The bitmap file to prepare does not have one bit per pixel.'),
    ('KASOLINK_ERR_NO_PORT', -10200, 'The serial port does not exist.'),
    ('KASOLINK_ERR_LINK', -10201, 'Link failure (resolve, connect, send, receive, connection closed by the device), or an output or bitmap file that cannot be opened.'),
    ('KASOLINK_ERR_TIMEOUT', -10202, "Time-out: no reply within the link's attempts, or a read with an explicit wait expired."),
)

# Every export of the library: its C return type and its (type, name) parameters.
SIGNATURES: Dict[str, Tuple[str, Tuple[Tuple[str, str], ...]]] = {
    'getVersion': ('int', ()),
    'setLogginOn': ('void', (('const char*', 'fileName'),)),
    'setLogginOff': ('void', ()),
    'setRawLogginOn': ('void', (('const char*', 'fileName'),)),
    'seRawLogginOff': ('void', ()),
    'openFM': ('int', (('const char*', 'portName'),)),
    'openFMBaud': ('int', (('const char*', 'portName'), ('int', 'baudRate'),)),
    'openFMStopBit': ('int', (('const char*', 'portName'), ('int', 'stopBits'),)),
    'closeFM': ('void', ()),
    'setTcpTimeout': ('void', (('int', 'timeoutMs'),)),
    'rawRead': ('int', (('char*', 'buffer'), ('int', 'count'), ('int', 'timeoutMs'),)),
    'rawWrite': ('int', (('const char*', 'data'), ('int', 'length'),)),
    'createResultObject': ('ResultObject*', ()),
    'destroyResultObject': ('void', (('ResultObject*', 'result'),)),
    'getResultObjectLength': ('int', (('ResultObject*', 'result'),)),
    'getResultObjectString': ('const char*', (('ResultObject*', 'result'),)),
    'paragonBegin': ('int', (('int', 'device'), ('int', 'row'), ('int', 'saleType'), ('int', 'commType'), ('int', 'paragonType'), ('int', 'recapitulation'), ('int', 'graphicsHeader'),)),
    'paragonEnd': ('int', (('int', 'device'), ('int', 'row'), ('int', 'graphicsHeader'),)),
    'sellingDayBegin': ('int', (('int', 'device'), ('int', 'saleMode'),)),
    'repeatParagon': ('int', (('int', 'device'),)),
    'destroyParagon': ('int', (('int', 'device'), ('int', 'row'), ('const char*', 'description'),)),
    'printJobCancel': ('int', (('int', 'device'),)),
    'confirmNote': ('int', (('int', 'device'),)),
    'itemSale': ('int', (('int', 'device'), ('int', 'row'), ('const char*', 'commodityName'), ('double', 'totalPrice'), ('char', 'vat'), ('double', 'amount'), ('double', 'unitPrice'), ('const char*', 'unit'),)),
    'itemSale_int': ('int', (('int', 'device'), ('int', 'row'), ('const char*', 'commodityName'), ('int', 'totalPrice'), ('const char*', 'vat'), ('int', 'amount'), ('int', 'unitPrice'), ('const char*', 'unit'),)),
    'itemSale_str': ('int', (('int', 'device'), ('int', 'row'), ('const char*', 'commodityName'), ('const char*', 'totalPrice'), ('const char*', 'vat'), ('const char*', 'amount'), ('const char*', 'unitPrice'), ('const char*', 'unit'),)),
    'itemVoid': ('int', (('int', 'device'), ('int', 'row'), ('const char*', 'commodityName'), ('double', 'totalPrice'), ('char', 'vat'), ('double', 'amount'), ('double', 'unitPrice'), ('const char*', 'unit'), ('const char*', 'receiptNumber'),)),
    'itemVoid_int': ('int', (('int', 'device'), ('int', 'row'), ('const char*', 'commodityName'), ('int', 'totalPrice'), ('const char*', 'vat'), ('int', 'amount'), ('int', 'unitPrice'), ('const char*', 'unit'), ('const char*', 'receiptNumber'),)),
    'itemVoid_str': ('int', (('int', 'device'), ('int', 'row'), ('const char*', 'commodityName'), ('const char*', 'totalPrice'), ('const char*', 'vat'), ('const char*', 'amount'), ('const char*', 'unitPrice'), ('const char*', 'unit'), ('const char*', 'receiptNumber'),)),
    'itemReturn': ('int', (('int', 'device'), ('int', 'row'), ('const char*', 'commodityName'), ('double', 'totalPrice'), ('char', 'vat'), ('double', 'amount'), ('double', 'unitPrice'), ('const char*', 'unit'), ('const char*', 'receiptNumber'),)),
    'itemReturn_int': ('int', (('int', 'device'), ('int', 'row'), ('const char*', 'commodityName'), ('int', 'totalPrice'), ('const char*', 'vat'), ('int', 'amount'), ('int', 'unitPrice'), ('const char*', 'unit'), ('const char*', 'receiptNumber'),)),
    'itemReturn_str': ('int', (('int', 'device'), ('int', 'row'), ('const char*', 'commodityName'), ('const char*', 'totalPrice'), ('const char*', 'vat'), ('const char*', 'amount'), ('const char*', 'unitPrice'), ('const char*', 'unit'), ('const char*', 'receiptNumber'),)),
    'itemNegative': ('int', (('int', 'device'), ('int', 'row'), ('const char*', 'commodityName'), ('double', 'totalPrice'), ('char', 'vat'), ('double', 'amount'), ('double', 'unitPrice'), ('const char*', 'unit'),)),
    'itemNegative_int': ('int', (('int', 'device'), ('int', 'row'), ('const char*', 'commodityName'), ('int', 'totalPrice'), ('const char*', 'vat'), ('int', 'amount'), ('int', 'unitPrice'), ('const char*', 'unit'),)),
    'itemNegative_str': ('int', (('int', 'device'), ('int', 'row'), ('const char*', 'commodityName'), ('const char*', 'totalPrice'), ('const char*', 'vat'), ('const char*', 'amount'), ('const char*', 'unitPrice'), ('const char*', 'unit'),)),
    'setAutoTwoLineItem': ('void', (('int', 'twoLineItem'),)),
    'isAutoTwoLineItem': ('bool', ()),
    'itemDiscount': ('int', (('int', 'device'), ('int', 'row'), ('const char*', 'description'), ('int', 'operationType'), ('double', 'discountValue'), ('char', 'vat'),)),
    'itemDiscount_int': ('int', (('int', 'device'), ('int', 'row'), ('const char*', 'description'), ('int', 'operationType'), ('int', 'discountValue'), ('const char*', 'vat'),)),
    'itemDiscount_str': ('int', (('int', 'device'), ('int', 'row'), ('const char*', 'description'), ('int', 'operationType'), ('const char*', 'discountValue'), ('const char*', 'vat'),)),
    'itemDiscount2': ('int', (('int', 'device'), ('int', 'row'), ('const char*', 'description'), ('int', 'operationType'), ('double', 'discountValue'), ('char', 'vat'), ('double', 'discountTotalValue'),)),
    'itemDiscount2_int': ('int', (('int', 'device'), ('int', 'row'), ('const char*', 'description'), ('int', 'operationType'), ('int', 'discountValue'), ('const char*', 'vat'), ('int', 'discountTotalValue'),)),
    'itemDiscount2_str': ('int', (('int', 'device'), ('int', 'row'), ('const char*', 'description'), ('int', 'operationType'), ('const char*', 'discountValue'), ('const char*', 'vat'), ('const char*', 'discountTotalValue'),)),
    'subTotal': ('int', (('int', 'device'), ('int', 'row'), ('const char*', 'description'), ('int', 'operationType'),)),
    'subTotalDiscount': ('int', (('int', 'device'), ('int', 'row'), ('const char*', 'description'), ('int', 'operationType'), ('double', 'discountValue'), ('char', 'vat'),)),
    'subTotalDiscount_int': ('int', (('int', 'device'), ('int', 'row'), ('const char*', 'description'), ('int', 'operationType'), ('int', 'discountValue'), ('char', 'vat'),)),
    'subTotalDiscount_str': ('int', (('int', 'device'), ('int', 'row'), ('const char*', 'description'), ('int', 'operationType'), ('const char*', 'discountValue'), ('const char*', 'vat'),)),
    'subTotalDiscount2': ('int', (('int', 'device'), ('int', 'row'), ('const char*', 'description'), ('int', 'operationType'), ('double', 'discountValue'), ('double', 'discountTotalValue'), ('char', 'vat'),)),
    'subTotalDiscount2_int': ('int', (('int', 'device'), ('int', 'row'), ('const char*', 'description'), ('int', 'operationType'), ('int', 'discountValue'), ('int', 'discountTotalValue'), ('char', 'vat'),)),
    'subTotalDiscount2_str': ('int', (('int', 'device'), ('int', 'row'), ('const char*', 'description'), ('int', 'operationType'), ('const char*', 'discountValue'), ('const char*', 'discountTotalValue'), ('const char*', 'vat'),)),
    'payment': ('int', (('int', 'device'), ('int', 'row'), ('int', 'paymentNumber'), ('double', 'total'), ('double', 'payedAmount'), ('double', 'exchangeRate'), ('const char*', 'description'),)),
    'payment_int': ('int', (('int', 'device'), ('int', 'row'), ('int', 'paymentNumber'), ('int', 'total'), ('int', 'payedAmount'), ('int', 'exchangeRate'), ('const char*', 'description'),)),
    'payment_str': ('int', (('int', 'device'), ('int', 'row'), ('int', 'paymentNumber'), ('const char*', 'total'), ('const char*', 'payedAmount'), ('const char*', 'exchangeRate'), ('const char*', 'description'),)),
    'payment1': ('int', (('int', 'device'), ('int', 'row'), ('int', 'paymentNumber'), ('double', 'total'), ('double', 'payedAmount'), ('double', 'exchangeRate'), ('const char*', 'description'),)),
    'payment1_int': ('int', (('int', 'device'), ('int', 'row'), ('int', 'paymentNumber'), ('int', 'total'), ('int', 'payedAmount'), ('int', 'exchangeRate'), ('const char*', 'description'),)),
    'payment2': ('int', (('int', 'device'), ('int', 'row'), ('int', 'paymentNumber'), ('double', 'total'), ('double', 'payedAmount'), ('double', 'exchangeRate'), ('const char*', 'description'), ('double', 'totalPayedAmount'),)),
    'payment2_int': ('int', (('int', 'device'), ('int', 'row'), ('int', 'paymentNumber'), ('int', 'total'), ('int', 'payedAmount'), ('int', 'exchangeRate'), ('const char*', 'description'), ('int', 'totalPayedAmount'),)),
    'depositeInDrawer': ('int', (('int', 'device'), ('int', 'row'), ('const char*', 'description'), ('int', 'operationType'), ('double', 'amount'), ('int', 'paymentNumber'),)),
    'depositeInDrawer_int': ('int', (('int', 'device'), ('int', 'row'), ('const char*', 'description'), ('int', 'operationType'), ('int', 'amount'), ('int', 'paymentNumber'),)),
    'depositeInDrawer_str': ('int', (('int', 'device'), ('int', 'row'), ('const char*', 'description'), ('int', 'operationType'), ('const char*', 'amount'), ('int', 'paymentNumber'),)),
    'setPaymentType': ('int', (('int', 'device'), ('int', 'paymentTypeNumber'), ('double', 'minCurrency'), ('bool', 'overPay'),)),
    'setPaymentType_int': ('int', (('int', 'device'), ('int', 'paymentTypeNumber'), ('int', 'minCurrency'), ('int', 'overPay'),)),
    'setPaymentType2': ('int', (('int', 'device'), ('const char*', 'paymentTypeName'), ('int', 'paymentTypeNumber'), ('double', 'minCurrency'), ('bool', 'overPay'),)),
    'setPaymentType2_int': ('int', (('int', 'device'), ('const char*', 'paymentTypeName'), ('int', 'paymentTypeNumber'), ('int', 'minCurrency'), ('int', 'overPay'),)),
    'redeemVoucher': ('int', (('int', 'device'), ('const char*', 'title'), ('double', 'amount'), ('char', 'vat'), ('double', 'price'), ('const char*', 'voucherNumber'),)),
    'redeemVoucher_str': ('int', (('int', 'device'), ('const char*', 'title'), ('const char*', 'amount'), ('const char*', 'vat'), ('const char*', 'price'), ('const char*', 'voucherNumber'),)),
    'deductDownPayment': ('int', (('int', 'device'), ('const char*', 'title'), ('double', 'amount'), ('char', 'vat'), ('double', 'price'),)),
    'deductDownPayment_str': ('int', (('int', 'device'), ('const char*', 'title'), ('const char*', 'amount'), ('const char*', 'vat'), ('const char*', 'price'),)),
    'setInvoiceNumber': ('int', (('int', 'device'), ('const char*', 'invoiceNumber'),)),
    'printIssuedParagon': ('int', (('int', 'device'), ('int', 'orderNumber'), ('const char*', 'dateTime'),)),
    'setClientID': ('int', (('int', 'device'), ('const char*', 'number'), ('int', 'type'),)),
    'setTransactionID': ('int', (('int', 'device'), ('const char*', 'internalCode'),)),
    'setV48': ('int', (('int', 'device'), ('const char*', 'password'), ('char', 'v48'),)),
    'setV48_str': ('int', (('int', 'device'), ('const char*', 'password'), ('const char*', 'v48'),)),
    'Popis0DPH': ('int', (('int', 'device'), ('char', 'type'),)),
    'Popis0DPH_str': ('int', (('int', 'device'), ('const char*', 'type'),)),
    'setSellerID': ('int', (('int', 'device'), ('const char*', 'number'), ('char', 'type'),)),
    'setSellerID_str': ('int', (('int', 'device'), ('const char*', 'number'), ('const char*', 'type'),)),
    'opravaDokladu': ('int', (('int', 'device'), ('const char*', 'errCode'),)),
    'printReport': ('int', (('int', 'device'), ('char', 'reportType'), ('int', 'reportNumber'),)),
    'printReport_str': ('int', (('int', 'device'), ('const char*', 'reportType'), ('int', 'reportNumber'),)),
    'printJournal': ('int', (('int', 'device'), ('char', 'journalType'), ('int', 'journalNumber'),)),
    'printJournal_str': ('int', (('int', 'device'), ('const char*', 'journalType'), ('int', 'journalNumber'),)),
    'printIntervalFPD': ('int', (('int', 'device'), ('int', 'printType'), ('const char*', 'dateFrom'), ('const char*', 'dateTo'),)),
    'printIntervalFPC': ('int', (('int', 'device'), ('int', 'printType'), ('int', 'numberFrom'), ('int', 'numberTo'),)),
    'printJournalStructD': ('int', (('int', 'device'), ('char', 'journalType'), ('const char*', 'dateFrom'), ('const char*', 'dateTo'),)),
    'printJournalStructD_str': ('int', (('int', 'device'), ('const char*', 'journalType'), ('const char*', 'dateFrom'), ('const char*', 'dateTo'),)),
    'printJournalStructD1': ('int', (('int', 'device'), ('const char*', 'journalType'), ('const char*', 'dateFrom'), ('const char*', 'dateTo'),)),
    'printJournalStructZ': ('int', (('int', 'device'), ('int', 'numberFrom'), ('int', 'numberTo'),)),
    'printJournalStructZ1': ('int', (('int', 'device'), ('const char*', 'docType'), ('int', 'numberFrom'), ('int', 'numberTo'),)),
    'printJournalStructU': ('int', (('int', 'device'), ('const char*', 'paragonSn'),)),
    'printYearlyClosure': ('int', (('int', 'device'), ('const char*', 'password'),)),
    'validateArchiveDb': ('int', (('int', 'device'), ('const char*', 'archiveDbName'),)),
    'printIntervalFPDArchive': ('int', (('int', 'device'), ('int', 'printType'), ('const char*', 'dateFrom'), ('const char*', 'dateTo'), ('const char*', 'journalType'),)),
    'printJournalStructUArchive': ('int', (('int', 'device'), ('const char*', 'paragonSn'), ('const char*', 'journalType'),)),
    'printJournalStructDArchive': ('int', (('int', 'device'), ('char', 'journalType'), ('const char*', 'dateFrom'), ('const char*', 'dateTo'), ('const char*', 'archiveDbName'),)),
    'getJournal': ('int', (('int', 'device'), ('void*', 'buffer'), ('int', 'bufferLen'),)),
    'getJournal_str_count': ('int', (('int', 'device'), ('void*', 'buffer'), ('int', 'bufferLen'), ('int*', 'count'),)),
    'getJournal_ResultObject': ('int', (('int', 'device'), ('ResultObject*', 'result'),)),
    'getJournal_str_tofile': ('int', (('int', 'device'), ('const char*', 'fileName'),)),
    'getJournalStructD': ('int', (('int', 'device'), ('char', 'journalType'), ('const char*', 'dateFrom'), ('const char*', 'dateTo'), ('char*', 'buffer'), ('int', 'bufferLen'),)),
    'getJournalStructD_str': ('int', (('int', 'device'), ('const char*', 'journalType'), ('const char*', 'dateFrom'), ('const char*', 'dateTo'), ('char*', 'buffer'), ('int', 'bufferLen'),)),
    'getJournalStructD_ResultObject': ('int', (('int', 'device'), ('char', 'journalType'), ('const char*', 'dateFrom'), ('const char*', 'dateTo'), ('ResultObject*', 'result'),)),
    'getJournalStructD_Str_ResultObject': ('int', (('int', 'device'), ('const char*', 'journalType'), ('const char*', 'dateFrom'), ('const char*', 'dateTo'), ('ResultObject*', 'result'),)),
    'getJournalStructD_str_tofile': ('int', (('int', 'device'), ('const char*', 'journalType'), ('const char*', 'dateFrom'), ('const char*', 'dateTo'), ('const char*', 'fileName'),)),
    'getJournalStructD1': ('int', (('int', 'device'), ('const char*', 'journalType'), ('const char*', 'dateFrom'), ('const char*', 'dateTo'), ('void*', 'buffer'), ('int', 'bufferLen'),)),
    'getJournalStructD1_ResultObject': ('int', (('int', 'device'), ('const char*', 'journalType'), ('const char*', 'dateFrom'), ('const char*', 'dateTo'), ('ResultObject*', 'result'),)),
    'getJournalStructD1_tofile': ('int', (('int', 'device'), ('const char*', 'journalType'), ('const char*', 'dateFrom'), ('const char*', 'dateTo'), ('const char*', 'fileName'),)),
    'getJournalStructZ': ('int', (('int', 'device'), ('int', 'numberFrom'), ('int', 'numberTo'), ('void*', 'buffer'), ('int', 'bufferLen'),)),
    'getJournalStructZ_ResultObject': ('int', (('int', 'device'), ('int', 'numberFrom'), ('int', 'numberTo'), ('ResultObject*', 'result'),)),
    'getJournalStructZ_tofile': ('int', (('int', 'device'), ('int', 'numberFrom'), ('int', 'numberTo'), ('const char*', 'fileName'),)),
    'getJournalStructZ1': ('int', (('int', 'device'), ('const char*', 'docType'), ('int', 'numberFrom'), ('int', 'numberTo'), ('void*', 'buffer'), ('int', 'bufferLen'),)),
    'getJournalStructZ1_ResultObject': ('int', (('int', 'device'), ('const char*', 'docType'), ('int', 'numberFrom'), ('int', 'numberTo'), ('ResultObject*', 'result'),)),
    'getJournalStructZ1_tofile': ('int', (('int', 'device'), ('const char*', 'docType'), ('int', 'numberFrom'), ('int', 'numberTo'), ('const char*', 'fileName'),)),
    'getJournalStructU': ('int', (('int', 'device'), ('const char*', 'paragonSn'), ('void*', 'buffer'), ('int', 'bufferLen'),)),
    'getJournalStructU_ResultObject': ('int', (('int', 'device'), ('const char*', 'paragonSn'), ('ResultObject*', 'result'),)),
    'getJournalStructU_tofile': ('int', (('int', 'device'), ('const char*', 'paragonSn'), ('const char*', 'fileName'),)),
    'saveJournalToFile': ('int', (('int', 'device'), ('char', 'journalType'), ('int', 'journalNumber'), ('const char*', 'journalFile'),)),
    'saveJournalToFile_str': ('int', (('int', 'device'), ('const char*', 'journalType'), ('int', 'journalNumber'), ('const char*', 'journalFile'),)),
    'getVariable': ('int', (('int', 'device'), ('const char*', 'variableCode'), ('char*', 'result'), ('int', 'resultSize'),)),
    'getVariableResultObject': ('int', (('int', 'device'), ('const char*', 'variableCode'), ('ResultObject*', 'result'),)),
    'getVariableStr': ('const char*', (('int', 'device'), ('const char*', 'variableCode'),)),
    'getLastParagon': ('int', (('int', 'device'), ('char*', 'buffer'), ('int', 'bufferLen'),)),
    'getLastParagonResultObject': ('int', (('int', 'device'), ('ResultObject*', 'result'),)),
    'getIntervalFPD': ('int', (('int', 'device'), ('int', 'printType'), ('const char*', 'dateFrom'), ('const char*', 'dateTo'), ('char*', 'result'), ('int', 'resultSize'),)),
    'getIntervalFPC': ('int', (('int', 'device'), ('int', 'printType'), ('int', 'numberFrom'), ('int', 'numberTo'), ('char*', 'result'), ('int', 'resultSize'),)),
    'getParagonIDs': ('int', (('int', 'device'), ('char', 'inputType'), ('const char*', 'input'), ('char*', 'result'), ('int', 'resultSize'),)),
    'getParagonIDs_str': ('int', (('int', 'device'), ('const char*', 'inputType'), ('const char*', 'input'), ('char*', 'result'), ('int', 'resultSize'),)),
    'getParagonIDs_ResultObject': ('int', (('int', 'device'), ('char', 'inputType'), ('const char*', 'input'), ('ResultObject*', 'result'),)),
    'getParagonIDs_str_ResultObject': ('int', (('int', 'device'), ('const char*', 'inputType'), ('const char*', 'input'), ('ResultObject*', 'result'),)),
    'sendUnspecifiedData': ('int', (('const char*', 'data'),)),
    'getBCKP': ('int', (('int', 'device'), ('const char*', 'password'), ('int', 'page'), ('void*', 'buffer'), ('int', 'bufferLen'),)),
    'saveBCKP': ('int', (('int', 'device'), ('const char*', 'password'), ('int', 'page'), ('const char*', 'filePath'),)),
    'restoreBCKP': ('int', (('int', 'device'), ('const char*', 'password'),)),
    'getRAMMP': ('int', (('int', 'device'), ('const char*', 'password'), ('void*', 'buffer'), ('int', 'bufferLen'),)),
    'saveRAMMP': ('int', (('int', 'device'), ('const char*', 'password'), ('const char*', 'filePath'),)),
    'swReset': ('int', (('int', 'device'), ('const char*', 'password'),)),
    'testTorvoFM': ('int', (('int', 'device'), ('const char*', 'password'), ('int', 'testNumber'),)),
    'freeID': ('int', (('int', 'device'), ('bool', 'print'), ('const char*', 'identifier'),)),
    'verifyCRCELJ': ('int', (('int', 'device'), ('int', 'closureNumber'),)),
    'closeELJcard': ('int', (('int', 'device'),)),
    'inspectionE1': ('int', (('int', 'device'), ('const char*', 'inspectionText'), ('int', 'deltaSI'),)),
    'clearErrorStates': ('int', (('int', 'device'),)),
    'setLocationGPS': ('int', (('int', 'device'), ('double', 'vertX'), ('double', 'vertY'),)),
    'setLocationAddress': ('int', (('int', 'device'), ('const char*', 'municipality'), ('const char*', 'street'), ('const char*', 'number'), ('const char*', 'subNumber'), ('const char*', 'zip'),)),
    'setLocationOther': ('int', (('int', 'device'), ('const char*', 'description'),)),
    'setEmail': ('int', (('int', 'device'), ('const char*', 'email'),)),
    'setSMTP': ('int', (('int', 'device'), ('const char*', 'type'), ('const char*', 'ipAddress'), ('short', 'port'), ('const char*', 'localDir'),)),
    'setAutKey': ('int', (('int', 'device'), ('const char*', 'password'), ('const char*', 'filePath'),)),
    'setPCHDU': ('int', (('int', 'device'), ('char', 'interfaceType'), ('const char*', 'interfaceTitle'),)),
    'setPCHDU_str': ('int', (('int', 'device'), ('const char*', 'interfaceType'), ('const char*', 'interfaceTitle'),)),
    'setSubjectIDData': ('int', (('int', 'device'), ('const char*', 'filePath'),)),
    'printUnsentSFSpackets': ('int', (('int', 'device'),)),
    'sendUnsentSFSpacket': ('int', (('int', 'device'),)),
    'synchronizationToPPEKK': ('int', (('int', 'device'),)),
    'getLastTransactionPackets': ('int', (('int', 'device'), ('int', 'transactionCount'),)),
    'setVAT': ('int', (('int', 'device'), ('const char*', 'password'), ('char', 'vat'), ('double', 'vatValue'), ('double', 'reverseConstant'),)),
    'setVAT_str': ('int', (('int', 'device'), ('const char*', 'password'), ('const char*', 'vat'), ('double', 'vatValue'), ('double', 'reverseConstant'),)),
    'setVAT_int': ('int', (('int', 'device'), ('const char*', 'password'), ('const char*', 'vat'), ('int', 'vatValue'), ('int', 'reverseConstant'),)),
    'setAllVats': ('int', (('int', 'device'), ('const char*', 'password'), ('double', 'vatValueA'), ('double', 'reverseConstantA'), ('double', 'vatValueB'), ('double', 'reverseConstantB'), ('double', 'vatValueC'), ('double', 'reverseConstantC'), ('double', 'vatValueD'), ('double', 'reverseConstantD'), ('double', 'vatValueE'), ('double', 'reverseConstantE'),)),
    'setAllVats2': ('int', (('int', 'device'), ('const char*', 'password'), ('double', 'vatValueA'), ('double', 'reverseConstantA'), ('double', 'vatValueB'), ('double', 'reverseConstantB'), ('double', 'vatValueC'), ('double', 'reverseConstantC'), ('double', 'vatValueD'), ('double', 'reverseConstantD'), ('double', 'vatValueE'), ('double', 'reverseConstantE'), ('double', 'vatValueF'), ('double', 'reverseConstantF'), ('double', 'vatValueG'), ('double', 'reverseConstantG'), ('double', 'vatValueH'), ('double', 'reverseConstantH'), ('const char*', 'date'),)),
    'setAllVats3': ('int', (('int', 'device'), ('const char*', 'password'), ('int', 'vatValueA'), ('int', 'reverseConstantA'), ('int', 'vatValueB'), ('int', 'reverseConstantB'), ('int', 'vatValueC'), ('int', 'reverseConstantC'), ('int', 'vatValueD'), ('int', 'reverseConstantD'), ('int', 'vatValueE'), ('int', 'reverseConstantE'), ('int', 'vatValueF'), ('int', 'reverseConstantF'), ('int', 'vatValueG'), ('int', 'reverseConstantG'), ('int', 'vatValueH'), ('int', 'reverseConstantH'), ('const char*', 'date'),)),
    'setParameter': ('int', (('int', 'device'), ('const char*', 'password'), ('int', 'paramNumber'), ('int', 'paramValue'),)),
    'setPParameter': ('int', (('int', 'device'), ('const char*', 'password'), ('int', 'paramType'), ('int', 'value'),)),
    'setHeader': ('int', (('int', 'device'), ('const char*', 'password'), ('int', 'rowNumber'), ('const char*', 'text'),)),
    'setAdditionalHeader': ('int', (('int', 'device'), ('const char*', 'text'),)),
    'setAdditionalFooter': ('int', (('int', 'device'), ('const char*', 'text'),)),
    'setSuperFooter': ('int', (('int', 'device'), ('const char*', 'text'),)),
    'setPreline': ('int', (('int', 'device'), ('const char*', 'text'),)),
    'setPostline': ('int', (('int', 'device'), ('const char*', 'description'),)),
    'setPassword': ('int', (('int', 'device'), ('const char*', 'oldPassword'), ('const char*', 'newPassword'),)),
    'setPrinterType': ('int', (('int', 'device'), ('const char*', 'servicePassword'), ('int', 'printerType'), ('int', 'printFormat'),)),
    'setDateTime': ('int', (('int', 'device'), ('const char*', 'date'),)),
    'setEuroExchangeRate': ('int', (('int', 'device'), ('double', 'exchangeRate'),)),
    'setEuroExchangeRate_int': ('int', (('int', 'device'), ('int', 'exchangeRate'),)),
    'setPRNcolumns': ('int', (('int', 'device'), ('int', 'width'),)),
    'setPRNBd': ('int', (('int', 'device'), ('int', 'baud'),)),
    'setDeltaSI': ('int', (('int', 'device'), ('const char*', 'password'), ('int', 'value'),)),
    'setDispF': ('int', (('int', 'device'), ('const char*', 'password'), ('int', 'dispF'), ('int', 'dispT'), ('const char*', 'parameter'),)),
    'setEscapeSequence': ('int', (('int', 'device'), ('const char*', 'sequence'),)),
    'initFP': ('int', (('int', 'device'), ('const char*', 'servicePassword'),)),
    'defiscalizationFM': ('int', (('int', 'device'), ('const char*', 'servicePassword'),)),
    'initELJ': ('int', (('int', 'device'), ('const char*', 'servicePassword'),)),
    'initFM': ('int', (('int', 'device'), ('const char*', 'servicePassword'),)),
    'inspectionEnabled': ('int', (('int', 'device'), ('const char*', 'servicePassword'),)),
    'fiscalization': ('int', (('int', 'device'), ('const char*', 'password'), ('const char*', 'dkp'),)),
    'prepareGraphicHeader': ('int', (('int', 'imageIndex'), ('const char*', 'fileName'),)),
    'prepareGraphicHeader_inverse': ('int', (('int', 'imageIndex'), ('const char*', 'fileName'), ('int', 'inverse'),)),
    'loadGHMMC': ('int', (('int', 'device'), ('int', 'imageNumber'), ('int', 'leftSpacing'),)),
    'loadGHMMC1': ('int', (('int', 'device'), ('int', 'imageNumber'), ('int', 'leftSpacing'),)),
    'loadGHNV': ('int', (('int', 'device'), ('int', 'imageCount'), ('int', 'leftSpacing1'), ('int', 'leftSpacing2'), ('int', 'leftSpacing3'), ('int', 'leftSpacing4'), ('int', 'leftSpacing5'), ('int', 'leftSpacing6'), ('int', 'printLogoAfterPrint'),)),
    'loadGHNV2': ('int', (('int', 'device'), ('int', 'imageCount'), ('int', 'leftSpacing1'), ('int', 'leftSpacing2'), ('int', 'leftSpacing3'), ('int', 'leftSpacing4'), ('int', 'leftSpacing5'), ('int', 'leftSpacing6'), ('bool', 'printLogoAfterPrint'),)),
    'loadRAMBitMap': ('int', (('int', 'device'), ('int', 'leftSpacing'), ('int', 'printLogoAfterPrint'),)),
    'printGraphic': ('int', (('int', 'device'), ('int', 'printType'), ('int', 'graphicIndex'), ('const char*', 'imageData'), ('int', 'imageDataByteSize'),)),
    'printBC': ('int', (('int', 'device'), ('int', 'codeType'), ('const char*', 'code'),)),
    'setBCparm': ('int', (('int', 'device'), ('int', 'textPosition'), ('int', 'textFont'), ('int', 'height'), ('int', 'width'),)),
    'setQRparm': ('int', (('int', 'device'), ('int', 'model'), ('int', 'moduleWidth'), ('int', 'errorCorrectionLevel'), ('int', 'leftMargin'), ('int', 'viewMode'),)),
    'printQRCode': ('int', (('int', 'device'), ('const char*', 'text'),)),
    'printDisplay': ('int', (('int', 'device'), ('int', 'displayType'), ('const char*', 'escSequence'), ('const char*', 'text'),)),
    'clearDisplay': ('int', (('int', 'device'), ('int', 'displayType'), ('const char*', 'escSequence'),)),
    'printAnnouncement': ('int', (('int', 'device'), ('int', 'rowNumber'), ('const char*', 'text'),)),
    'printAnnouncementNF': ('int', (('int', 'device'), ('int', 'rowNumber'), ('const char*', 'text'),)),
}

# Every command export: its method, the kind and name of each argument after the device
# (a buffer and its length are one), and what it returns (None, 'text' or 'bytes').
COMMANDS: Dict[str, Tuple[str, Tuple[Tuple[str, str], ...], Any]] = {
    'paragonBegin': ('paragon_begin', (('int', 'row'), ('int', 'sale_type'), ('int', 'comm_type'), ('int', 'paragon_type'), ('int', 'recapitulation'), ('int', 'graphics_header'),), None),
    'paragonEnd': ('paragon_end', (('int', 'row'), ('int', 'graphics_header'),), None),
    'sellingDayBegin': ('selling_day_begin', (('int', 'sale_mode'),), None),
    'repeatParagon': ('repeat_paragon', (), None),
    'destroyParagon': ('destroy_paragon', (('int', 'row'), ('text', 'description'),), None),
    'printJobCancel': ('print_job_cancel', (), None),
    'confirmNote': ('confirm_note', (), None),
    'itemSale': ('item_sale', (('int', 'row'), ('text', 'commodity_name'), ('double', 'total_price'), ('char', 'vat'), ('double', 'amount'), ('double', 'unit_price'), ('text', 'unit'),), None),
    'itemSale_int': ('item_sale_int', (('int', 'row'), ('text', 'commodity_name'), ('int', 'total_price'), ('text', 'vat'), ('int', 'amount'), ('int', 'unit_price'), ('text', 'unit'),), None),
    'itemSale_str': ('item_sale_str', (('int', 'row'), ('text', 'commodity_name'), ('text', 'total_price'), ('text', 'vat'), ('text', 'amount'), ('text', 'unit_price'), ('text', 'unit'),), None),
    'itemVoid': ('item_void', (('int', 'row'), ('text', 'commodity_name'), ('double', 'total_price'), ('char', 'vat'), ('double', 'amount'), ('double', 'unit_price'), ('text', 'unit'), ('text', 'receipt_number'),), None),
    'itemVoid_int': ('item_void_int', (('int', 'row'), ('text', 'commodity_name'), ('int', 'total_price'), ('text', 'vat'), ('int', 'amount'), ('int', 'unit_price'), ('text', 'unit'), ('text', 'receipt_number'),), None),
    'itemVoid_str': ('item_void_str', (('int', 'row'), ('text', 'commodity_name'), ('text', 'total_price'), ('text', 'vat'), ('text', 'amount'), ('text', 'unit_price'), ('text', 'unit'), ('text', 'receipt_number'),), None),
    'itemReturn': ('item_return', (('int', 'row'), ('text', 'commodity_name'), ('double', 'total_price'), ('char', 'vat'), ('double', 'amount'), ('double', 'unit_price'), ('text', 'unit'), ('text', 'receipt_number'),), None),
    'itemReturn_int': ('item_return_int', (('int', 'row'), ('text', 'commodity_name'), ('int', 'total_price'), ('text', 'vat'), ('int', 'amount'), ('int', 'unit_price'), ('text', 'unit'), ('text', 'receipt_number'),), None),
    'itemReturn_str': ('item_return_str', (('int', 'row'), ('text', 'commodity_name'), ('text', 'total_price'), ('text', 'vat'), ('text', 'amount'), ('text', 'unit_price'), ('text', 'unit'), ('text', 'receipt_number'),), None),
    'itemNegative': ('item_negative', (('int', 'row'), ('text', 'commodity_name'), ('double', 'total_price'), ('char', 'vat'), ('double', 'amount'), ('double', 'unit_price'), ('text', 'unit'),), None),
    'itemNegative_int': ('item_negative_int', (('int', 'row'), ('text', 'commodity_name'), ('int', 'total_price'), ('text', 'vat'), ('int', 'amount'), ('int', 'unit_price'), ('text', 'unit'),), None),
    'itemNegative_str': ('item_negative_str', (('int', 'row'), ('text', 'commodity_name'), ('text', 'total_price'), ('text', 'vat'), ('text', 'amount'), ('text', 'unit_price'), ('text', 'unit'),), None),
    'itemDiscount': ('item_discount', (('int', 'row'), ('text', 'description'), ('int', 'operation_type'), ('double', 'discount_value'), ('char', 'vat'),), None),
    'itemDiscount_int': ('item_discount_int', (('int', 'row'), ('text', 'description'), ('int', 'operation_type'), ('int', 'discount_value'), ('text', 'vat'),), None),
    'itemDiscount_str': ('item_discount_str', (('int', 'row'), ('text', 'description'), ('int', 'operation_type'), ('text', 'discount_value'), ('text', 'vat'),), None),
    'itemDiscount2': ('item_discount2', (('int', 'row'), ('text', 'description'), ('int', 'operation_type'), ('double', 'discount_value'), ('char', 'vat'), ('double', 'discount_total_value'),), None),
    'itemDiscount2_int': ('item_discount2_int', (('int', 'row'), ('text', 'description'), ('int', 'operation_type'), ('int', 'discount_value'), ('text', 'vat'), ('int', 'discount_total_value'),), None),
    'itemDiscount2_str': ('item_discount2_str', (('int', 'row'), ('text', 'description'), ('int', 'operation_type'), ('text', 'discount_value'), ('text', 'vat'), ('text', 'discount_total_value'),), None),
    'subTotal': ('sub_total', (('int', 'row'), ('text', 'description'), ('int', 'operation_type'),), None),
    'subTotalDiscount': ('sub_total_discount', (('int', 'row'), ('text', 'description'), ('int', 'operation_type'), ('double', 'discount_value'), ('char', 'vat'),), None),
    'subTotalDiscount_int': ('sub_total_discount_int', (('int', 'row'), ('text', 'description'), ('int', 'operation_type'), ('int', 'discount_value'), ('char', 'vat'),), None),
    'subTotalDiscount_str': ('sub_total_discount_str', (('int', 'row'), ('text', 'description'), ('int', 'operation_type'), ('text', 'discount_value'), ('text', 'vat'),), None),
    'subTotalDiscount2': ('sub_total_discount2', (('int', 'row'), ('text', 'description'), ('int', 'operation_type'), ('double', 'discount_value'), ('double', 'discount_total_value'), ('char', 'vat'),), None),
    'subTotalDiscount2_int': ('sub_total_discount2_int', (('int', 'row'), ('text', 'description'), ('int', 'operation_type'), ('int', 'discount_value'), ('int', 'discount_total_value'), ('char', 'vat'),), None),
    'subTotalDiscount2_str': ('sub_total_discount2_str', (('int', 'row'), ('text', 'description'), ('int', 'operation_type'), ('text', 'discount_value'), ('text', 'discount_total_value'), ('text', 'vat'),), None),
    'payment': ('payment', (('int', 'row'), ('int', 'payment_number'), ('double', 'total'), ('double', 'payed_amount'), ('double', 'exchange_rate'), ('text', 'description'),), None),
    'payment_int': ('payment_int', (('int', 'row'), ('int', 'payment_number'), ('int', 'total'), ('int', 'payed_amount'), ('int', 'exchange_rate'), ('text', 'description'),), None),
    'payment_str': ('payment_str', (('int', 'row'), ('int', 'payment_number'), ('text', 'total'), ('text', 'payed_amount'), ('text', 'exchange_rate'), ('text', 'description'),), None),
    'payment1': ('payment1', (('int', 'row'), ('int', 'payment_number'), ('double', 'total'), ('double', 'payed_amount'), ('double', 'exchange_rate'), ('text', 'description'),), None),
    'payment1_int': ('payment1_int', (('int', 'row'), ('int', 'payment_number'), ('int', 'total'), ('int', 'payed_amount'), ('int', 'exchange_rate'), ('text', 'description'),), None),
    'payment2': ('payment2', (('int', 'row'), ('int', 'payment_number'), ('double', 'total'), ('double', 'payed_amount'), ('double', 'exchange_rate'), ('text', 'description'), ('double', 'total_payed_amount'),), None),
    'payment2_int': ('payment2_int', (('int', 'row'), ('int', 'payment_number'), ('int', 'total'), ('int', 'payed_amount'), ('int', 'exchange_rate'), ('text', 'description'), ('int', 'total_payed_amount'),), None),
    'depositeInDrawer': ('deposite_in_drawer', (('int', 'row'), ('text', 'description'), ('int', 'operation_type'), ('double', 'amount'), ('int', 'payment_number'),), None),
    'depositeInDrawer_int': ('deposite_in_drawer_int', (('int', 'row'), ('text', 'description'), ('int', 'operation_type'), ('int', 'amount'), ('int', 'payment_number'),), None),
    'depositeInDrawer_str': ('deposite_in_drawer_str', (('int', 'row'), ('text', 'description'), ('int', 'operation_type'), ('text', 'amount'), ('int', 'payment_number'),), None),
    'setPaymentType': ('set_payment_type', (('int', 'payment_type_number'), ('double', 'min_currency'), ('bool', 'over_pay'),), None),
    'setPaymentType_int': ('set_payment_type_int', (('int', 'payment_type_number'), ('int', 'min_currency'), ('int', 'over_pay'),), None),
    'setPaymentType2': ('set_payment_type2', (('text', 'payment_type_name'), ('int', 'payment_type_number'), ('double', 'min_currency'), ('bool', 'over_pay'),), None),
    'setPaymentType2_int': ('set_payment_type2_int', (('text', 'payment_type_name'), ('int', 'payment_type_number'), ('int', 'min_currency'), ('int', 'over_pay'),), None),
    'redeemVoucher': ('redeem_voucher', (('text', 'title'), ('double', 'amount'), ('char', 'vat'), ('double', 'price'), ('text', 'voucher_number'),), None),
    'redeemVoucher_str': ('redeem_voucher_str', (('text', 'title'), ('text', 'amount'), ('text', 'vat'), ('text', 'price'), ('text', 'voucher_number'),), None),
    'deductDownPayment': ('deduct_down_payment', (('text', 'title'), ('double', 'amount'), ('char', 'vat'), ('double', 'price'),), None),
    'deductDownPayment_str': ('deduct_down_payment_str', (('text', 'title'), ('text', 'amount'), ('text', 'vat'), ('text', 'price'),), None),
    'setInvoiceNumber': ('set_invoice_number', (('text', 'invoice_number'),), None),
    'printIssuedParagon': ('print_issued_paragon', (('int', 'order_number'), ('text', 'date_time'),), None),
    'setClientID': ('set_client_id', (('text', 'number'), ('int', 'type'),), None),
    'setTransactionID': ('set_transaction_id', (('text', 'internal_code'),), None),
    'setV48': ('set_v48', (('text', 'password'), ('byte', 'v48'),), None),
    'setV48_str': ('set_v48_str', (('text', 'password'), ('text', 'v48'),), None),
    'Popis0DPH': ('popis0_dph', (('char', 'type'),), None),
    'Popis0DPH_str': ('popis0_dph_str', (('text', 'type'),), None),
    'setSellerID': ('set_seller_id', (('text', 'number'), ('char', 'type'),), None),
    'setSellerID_str': ('set_seller_id_str', (('text', 'number'), ('text', 'type'),), None),
    'opravaDokladu': ('oprava_dokladu', (('text', 'err_code'),), None),
    'printReport': ('print_report', (('char', 'report_type'), ('int', 'report_number'),), None),
    'printReport_str': ('print_report_str', (('text', 'report_type'), ('int', 'report_number'),), None),
    'printJournal': ('print_journal', (('char', 'journal_type'), ('int', 'journal_number'),), None),
    'printJournal_str': ('print_journal_str', (('text', 'journal_type'), ('int', 'journal_number'),), None),
    'printIntervalFPD': ('print_interval_fpd', (('int', 'print_type'), ('text', 'date_from'), ('text', 'date_to'),), None),
    'printIntervalFPC': ('print_interval_fpc', (('int', 'print_type'), ('int', 'number_from'), ('int', 'number_to'),), None),
    'printJournalStructD': ('print_journal_struct_d', (('char', 'journal_type'), ('text', 'date_from'), ('text', 'date_to'),), None),
    'printJournalStructD_str': ('print_journal_struct_d_str', (('text', 'journal_type'), ('text', 'date_from'), ('text', 'date_to'),), None),
    'printJournalStructD1': ('print_journal_struct_d1', (('text', 'journal_type'), ('text', 'date_from'), ('text', 'date_to'),), None),
    'printJournalStructZ': ('print_journal_struct_z', (('int', 'number_from'), ('int', 'number_to'),), None),
    'printJournalStructZ1': ('print_journal_struct_z1', (('text', 'doc_type'), ('int', 'number_from'), ('int', 'number_to'),), None),
    'printJournalStructU': ('print_journal_struct_u', (('text', 'paragon_sn'),), None),
    'printYearlyClosure': ('print_yearly_closure', (('text', 'password'),), None),
    'validateArchiveDb': ('validate_archive_db', (('text', 'archive_db_name'),), None),
    'printIntervalFPDArchive': ('print_interval_fpd_archive', (('int', 'print_type'), ('text', 'date_from'), ('text', 'date_to'), ('text', 'journal_type'),), None),
    'printJournalStructUArchive': ('print_journal_struct_u_archive', (('text', 'paragon_sn'), ('text', 'journal_type'),), None),
    'printJournalStructDArchive': ('print_journal_struct_d_archive', (('char', 'journal_type'), ('text', 'date_from'), ('text', 'date_to'), ('text', 'archive_db_name'),), None),
    'getJournal': ('get_journal', (('raw_buffer', 'buffer'),), 'text'),
    'getJournal_str_count': ('get_journal_str_count', (('counted_buffer', 'buffer'),), 'text'),
    'getJournal_ResultObject': ('get_journal_result_object', (('result', 'result'),), 'text'),
    'getJournal_str_tofile': ('get_journal_str_tofile', (('path', 'file_name'),), None),
    'getJournalStructD': ('get_journal_struct_d', (('char', 'journal_type'), ('text', 'date_from'), ('text', 'date_to'), ('char_buffer', 'buffer'),), 'text'),
    'getJournalStructD_str': ('get_journal_struct_d_str', (('text', 'journal_type'), ('text', 'date_from'), ('text', 'date_to'), ('char_buffer', 'buffer'),), 'text'),
    'getJournalStructD_ResultObject': ('get_journal_struct_d_result_object', (('char', 'journal_type'), ('text', 'date_from'), ('text', 'date_to'), ('spaced_result', 'result'),), 'text'),
    'getJournalStructD_Str_ResultObject': ('get_journal_struct_d_str_result_object', (('text', 'journal_type'), ('text', 'date_from'), ('text', 'date_to'), ('spaced_result', 'result'),), 'text'),
    'getJournalStructD_str_tofile': ('get_journal_struct_d_str_tofile', (('text', 'journal_type'), ('text', 'date_from'), ('text', 'date_to'), ('path', 'file_name'),), None),
    'getJournalStructD1': ('get_journal_struct_d1', (('text', 'journal_type'), ('text', 'date_from'), ('text', 'date_to'), ('raw_buffer', 'buffer'),), 'text'),
    'getJournalStructD1_ResultObject': ('get_journal_struct_d1_result_object', (('text', 'journal_type'), ('text', 'date_from'), ('text', 'date_to'), ('result', 'result'),), 'text'),
    'getJournalStructD1_tofile': ('get_journal_struct_d1_tofile', (('text', 'journal_type'), ('text', 'date_from'), ('text', 'date_to'), ('path', 'file_name'),), None),
    'getJournalStructZ': ('get_journal_struct_z', (('int', 'number_from'), ('int', 'number_to'), ('raw_buffer', 'buffer'),), 'text'),
    'getJournalStructZ_ResultObject': ('get_journal_struct_z_result_object', (('int', 'number_from'), ('int', 'number_to'), ('result', 'result'),), 'text'),
    'getJournalStructZ_tofile': ('get_journal_struct_z_tofile', (('int', 'number_from'), ('int', 'number_to'), ('path', 'file_name'),), None),
    'getJournalStructZ1': ('get_journal_struct_z1', (('text', 'doc_type'), ('int', 'number_from'), ('int', 'number_to'), ('raw_buffer', 'buffer'),), 'text'),
    'getJournalStructZ1_ResultObject': ('get_journal_struct_z1_result_object', (('text', 'doc_type'), ('int', 'number_from'), ('int', 'number_to'), ('result', 'result'),), 'text'),
    'getJournalStructZ1_tofile': ('get_journal_struct_z1_tofile', (('text', 'doc_type'), ('int', 'number_from'), ('int', 'number_to'), ('path', 'file_name'),), None),
    'getJournalStructU': ('get_journal_struct_u', (('text', 'paragon_sn'), ('raw_buffer', 'buffer'),), 'text'),
    'getJournalStructU_ResultObject': ('get_journal_struct_u_result_object', (('text', 'paragon_sn'), ('result', 'result'),), 'text'),
    'getJournalStructU_tofile': ('get_journal_struct_u_tofile', (('text', 'paragon_sn'), ('path', 'file_name'),), None),
    'saveJournalToFile': ('save_journal_to_file', (('char', 'journal_type'), ('int', 'journal_number'), ('path', 'journal_file'),), None),
    'saveJournalToFile_str': ('save_journal_to_file_str', (('text', 'journal_type'), ('int', 'journal_number'), ('path', 'journal_file'),), None),
    'getVariable': ('get_variable', (('text', 'variable_code'), ('char_buffer', 'result'),), 'text'),
    'getVariableResultObject': ('get_variable_result_object', (('text', 'variable_code'), ('result', 'result'),), 'text'),
    'getVariableStr': ('get_variable_str', (('text', 'variable_code'),), 'text'),
    'getLastParagon': ('get_last_paragon', (('char_buffer', 'buffer'),), 'text'),
    'getLastParagonResultObject': ('get_last_paragon_result_object', (('result', 'result'),), 'text'),
    'getIntervalFPD': ('get_interval_fpd', (('int', 'print_type'), ('text', 'date_from'), ('text', 'date_to'), ('char_buffer', 'result'),), 'text'),
    'getIntervalFPC': ('get_interval_fpc', (('int', 'print_type'), ('int', 'number_from'), ('int', 'number_to'), ('char_buffer', 'result'),), 'text'),
    'getParagonIDs': ('get_paragon_ids', (('char', 'input_type'), ('text', 'input'), ('char_buffer', 'result'),), 'text'),
    'getParagonIDs_str': ('get_paragon_ids_str', (('text', 'input_type'), ('text', 'input'), ('char_buffer', 'result'),), 'text'),
    'getParagonIDs_ResultObject': ('get_paragon_ids_result_object', (('char', 'input_type'), ('text', 'input'), ('result', 'result'),), 'text'),
    'getParagonIDs_str_ResultObject': ('get_paragon_ids_str_result_object', (('text', 'input_type'), ('text', 'input'), ('result', 'result'),), 'text'),
    'getBCKP': ('get_bckp', (('text', 'password'), ('int', 'page'), ('raw_buffer', 'buffer'),), 'bytes'),
    'saveBCKP': ('save_bckp', (('text', 'password'), ('int', 'page'), ('path', 'file_path'),), None),
    'restoreBCKP': ('restore_bckp', (('text', 'password'),), None),
    'getRAMMP': ('get_rammp', (('text', 'password'), ('raw_buffer', 'buffer'),), 'bytes'),
    'saveRAMMP': ('save_rammp', (('text', 'password'), ('path', 'file_path'),), None),
    'swReset': ('sw_reset', (('text', 'password'),), None),
    'testTorvoFM': ('test_torvo_fm', (('text', 'password'), ('int', 'test_number'),), None),
    'freeID': ('free_id', (('bool', 'print'), ('text', 'identifier'),), None),
    'verifyCRCELJ': ('verify_crcelj', (('int', 'closure_number'),), None),
    'closeELJcard': ('close_elj_card', (), None),
    'inspectionE1': ('inspection_e1', (('text', 'inspection_text'), ('int', 'delta_si'),), None),
    'clearErrorStates': ('clear_error_states', (), None),
    'setLocationGPS': ('set_location_gps', (('double', 'vert_x'), ('double', 'vert_y'),), None),
    'setLocationAddress': ('set_location_address', (('text', 'municipality'), ('text', 'street'), ('text', 'number'), ('text', 'sub_number'), ('text', 'zip'),), None),
    'setLocationOther': ('set_location_other', (('text', 'description'),), None),
    'setEmail': ('set_email', (('text', 'email'),), None),
    'setSMTP': ('set_smtp', (('text', 'type'), ('text', 'ip_address'), ('short', 'port'), ('text', 'local_dir'),), None),
    'setAutKey': ('set_aut_key', (('text', 'password'), ('text', 'file_path'),), None),
    'setPCHDU': ('set_pchdu', (('char', 'interface_type'), ('text', 'interface_title'),), None),
    'setPCHDU_str': ('set_pchdu_str', (('text', 'interface_type'), ('text', 'interface_title'),), None),
    'setSubjectIDData': ('set_subject_id_data', (('text', 'file_path'),), None),
    'printUnsentSFSpackets': ('print_unsent_sfs_packets', (), None),
    'sendUnsentSFSpacket': ('send_unsent_sfs_packet', (), None),
    'synchronizationToPPEKK': ('synchronization_to_ppekk', (), None),
    'getLastTransactionPackets': ('get_last_transaction_packets', (('int', 'transaction_count'),), None),
    'setVAT': ('set_vat', (('text', 'password'), ('char', 'vat'), ('double', 'vat_value'), ('double', 'reverse_constant'),), None),
    'setVAT_str': ('set_vat_str', (('text', 'password'), ('text', 'vat'), ('double', 'vat_value'), ('double', 'reverse_constant'),), None),
    'setVAT_int': ('set_vat_int', (('text', 'password'), ('text', 'vat'), ('int', 'vat_value'), ('int', 'reverse_constant'),), None),
    'setAllVats': ('set_all_vats', (('text', 'password'), ('double', 'vat_value_a'), ('double', 'reverse_constant_a'), ('double', 'vat_value_b'), ('double', 'reverse_constant_b'), ('double', 'vat_value_c'), ('double', 'reverse_constant_c'), ('double', 'vat_value_d'), ('double', 'reverse_constant_d'), ('double', 'vat_value_e'), ('double', 'reverse_constant_e'),), None),
    'setAllVats2': ('set_all_vats2', (('text', 'password'), ('double', 'vat_value_a'), ('double', 'reverse_constant_a'), ('double', 'vat_value_b'), ('double', 'reverse_constant_b'), ('double', 'vat_value_c'), ('double', 'reverse_constant_c'), ('double', 'vat_value_d'), ('double', 'reverse_constant_d'), ('double', 'vat_value_e'), ('double', 'reverse_constant_e'), ('double', 'vat_value_f'), ('double', 'reverse_constant_f'), ('double', 'vat_value_g'), ('double', 'reverse_constant_g'), ('double', 'vat_value_h'), ('double', 'reverse_constant_h'), ('text', 'date'),), None),
    'setAllVats3': ('set_all_vats3', (('text', 'password'), ('int', 'vat_value_a'), ('int', 'reverse_constant_a'), ('int', 'vat_value_b'), ('int', 'reverse_constant_b'), ('int', 'vat_value_c'), ('int', 'reverse_constant_c'), ('int', 'vat_value_d'), ('int', 'reverse_constant_d'), ('int', 'vat_value_e'), ('int', 'reverse_constant_e'), ('int', 'vat_value_f'), ('int', 'reverse_constant_f'), ('int', 'vat_value_g'), ('int', 'reverse_constant_g'), ('int', 'vat_value_h'), ('int', 'reverse_constant_h'), ('text', 'date'),), None),
    'setParameter': ('set_parameter', (('text', 'password'), ('int', 'param_number'), ('int', 'param_value'),), None),
    'setPParameter': ('set_p_parameter', (('text', 'password'), ('int', 'param_type'), ('int', 'value'),), None),
    'setHeader': ('set_header', (('text', 'password'), ('int', 'row_number'), ('text', 'text'),), None),
    'setAdditionalHeader': ('set_additional_header', (('text', 'text'),), None),
    'setAdditionalFooter': ('set_additional_footer', (('text', 'text'),), None),
    'setSuperFooter': ('set_super_footer', (('text', 'text'),), None),
    'setPreline': ('set_preline', (('text', 'text'),), None),
    'setPostline': ('set_postline', (('text', 'description'),), None),
    'setPassword': ('set_password', (('text', 'old_password'), ('text', 'new_password'),), None),
    'setPrinterType': ('set_printer_type', (('text', 'service_password'), ('int', 'printer_type'), ('int', 'print_format'),), None),
    'setDateTime': ('set_date_time', (('text', 'date'),), None),
    'setEuroExchangeRate': ('set_euro_exchange_rate', (('double', 'exchange_rate'),), None),
    'setEuroExchangeRate_int': ('set_euro_exchange_rate_int', (('int', 'exchange_rate'),), None),
    'setPRNcolumns': ('set_prn_columns', (('int', 'width'),), None),
    'setPRNBd': ('set_prn_bd', (('int', 'baud'),), None),
    'setDeltaSI': ('set_delta_si', (('text', 'password'), ('int', 'value'),), None),
    'setDispF': ('set_disp_f', (('text', 'password'), ('int', 'disp_f'), ('int', 'disp_t'), ('text', 'parameter'),), None),
    'setEscapeSequence': ('set_escape_sequence', (('text', 'sequence'),), None),
    'initFP': ('init_fp', (('text', 'service_password'),), None),
    'defiscalizationFM': ('defiscalization_fm', (('text', 'service_password'),), None),
    'initELJ': ('init_elj', (('text', 'service_password'),), None),
    'initFM': ('init_fm', (('text', 'service_password'),), None),
    'inspectionEnabled': ('inspection_enabled', (('text', 'service_password'),), None),
    'fiscalization': ('fiscalization', (('text', 'password'), ('text', 'dkp'),), None),
    'loadGHMMC': ('load_ghmmc', (('int', 'image_number'), ('int', 'left_spacing'),), None),
    'loadGHMMC1': ('load_ghmmc1', (('int', 'image_number'), ('int', 'left_spacing'),), None),
    'loadGHNV': ('load_ghnv', (('int', 'image_count'), ('int', 'left_spacing1'), ('int', 'left_spacing2'), ('int', 'left_spacing3'), ('int', 'left_spacing4'), ('int', 'left_spacing5'), ('int', 'left_spacing6'), ('int', 'print_logo_after_print'),), None),
    'loadGHNV2': ('load_ghnv2', (('int', 'image_count'), ('int', 'left_spacing1'), ('int', 'left_spacing2'), ('int', 'left_spacing3'), ('int', 'left_spacing4'), ('int', 'left_spacing5'), ('int', 'left_spacing6'), ('bool', 'print_logo_after_print'),), None),
    'loadRAMBitMap': ('load_ram_bit_map', (('int', 'left_spacing'), ('int', 'print_logo_after_print'),), None),
    'printGraphic': ('print_graphic', (('int', 'print_type'), ('int', 'graphic_index'), ('data', 'image_data'),), None),
    'printBC': ('print_bc', (('int', 'code_type'), ('text', 'code'),), None),
    'setBCparm': ('set_bc_parm', (('int', 'text_position'), ('int', 'text_font'), ('int', 'height'), ('int', 'width'),), None),
    'setQRparm': ('set_qr_parm', (('int', 'model'), ('int', 'module_width'), ('int', 'error_correction_level'), ('int', 'left_margin'), ('int', 'view_mode'),), None),
    'printQRCode': ('print_qr_code', (('text', 'text'),), None),
    'printDisplay': ('print_display', (('int', 'display_type'), ('text', 'esc_sequence'), ('text', 'text'),), None),
    'clearDisplay': ('clear_display', (('int', 'display_type'), ('text', 'esc_sequence'),), None),
    'printAnnouncement': ('print_announcement', (('int', 'row_number'), ('text', 'text'),), None),
    'printAnnouncementNF': ('print_announcement_nf', (('int', 'row_number'), ('text', 'text'),), None),
}


class Commands:
    """The command exports as methods, without the device argument.

    Each raises DeviceError when the device refuses and LinkError for a failure of the
    library or the link; the reading ones return the answer.
    """

    def _call(self, export: str, *arguments: Any) -> Any:
        raise NotImplementedError

    def paragon_begin(
            self,
            row: int,
            sale_type: int,
            comm_type: int,
            paragon_type: int,
            recapitulation: int,
            graphics_header: int,
    ) -> None:
        """Opens a receipt (command 0x20).

        Family notes:
        Receipt lifecycle. Each sends one command and waits for the device's acknowledgement.

        C: int paragonBegin(int device, int row, int saleType, int commType, int paragonType, int recapitulation, int graphicsHeader);
        """
        self._call('paragonBegin', row, sale_type, comm_type, paragon_type, recapitulation, graphics_header)

    def paragon_end(self, row: int, graphics_header: int) -> None:
        """Closes and prints the open receipt (0x22).

        Family notes:
        Receipt lifecycle. Each sends one command and waits for the device's acknowledgement.

        C: int paragonEnd(int device, int row, int graphicsHeader);
        """
        self._call('paragonEnd', row, graphics_header)

    def selling_day_begin(self, sale_mode: int) -> None:
        """Begins a selling day (0x29).

        Family notes:
        Receipt lifecycle. Each sends one command and waits for the device's acknowledgement.

        C: int sellingDayBegin(int device, int saleMode);
        """
        self._call('sellingDayBegin', sale_mode)

    def repeat_paragon(self) -> None:
        """Prints the last receipt again (0x2A).

        Family notes:
        Receipt lifecycle. Each sends one command and waits for the device's acknowledgement.

        C: int repeatParagon(int device);
        """
        self._call('repeatParagon')

    def destroy_paragon(self, row: int, description: str) -> None:
        """Cancels the open receipt with a description (0x2B).

        Family notes:
        Receipt lifecycle. Each sends one command and waits for the device's acknowledgement.

        C: int destroyParagon(int device, int row, const char* description);
        """
        self._call('destroyParagon', row, description)

    def print_job_cancel(self) -> None:
        """Cancels the current print job (0xE0).

        Family notes:
        Receipt lifecycle. Each sends one command and waits for the device's acknowledgement.

        C: int printJobCancel(int device);
        """
        self._call('printJobCancel')

    def confirm_note(self) -> None:
        """Confirms a note (0xE1).

        Family notes:
        Receipt lifecycle. Each sends one command and waits for the device's acknowledgement.

        C: int confirmNote(int device);
        """
        self._call('confirmNote')

    def item_sale(
            self,
            row: int,
            commodity_name: str,
            total_price: float,
            vat: str,
            amount: float,
            unit_price: float,
            unit: str,
    ) -> None:
        """Item lines. One command per call; the device checks every value.

        commodityName: item name, converted on a serial link; widened with blanks to 40 characters
          while the two-line flag is on (setAutoTwoLineItem).
        totalPrice, unitPrice: sent with 2 decimals; amount: sent with 3 decimals.
        vat: VAT letter, one byte.  unit: cut or filled with blanks to exactly 3 characters.
        receiptNumber (void and return only): number of the receipt the line refers to.
        _int forms: totalPrice in hundredths, amount in thousandths, unitPrice in ten-thousandths
          (so the unit price reaches the device rounded to 2 decimals); vat is a text of which the
          first byte is used.
        _str forms: the three numbers are texts sent byte for byte; vat is a text, first byte used.
        Return 0 or an error code.

        C: int itemSale(int device, int row, const char* commodityName, double totalPrice, char vat, double amount, double unitPrice, const char* unit);
        """
        self._call('itemSale', row, commodity_name, total_price, vat, amount, unit_price, unit)

    def item_sale_int(
            self,
            row: int,
            commodity_name: str,
            total_price: int,
            vat: str,
            amount: int,
            unit_price: int,
            unit: str,
    ) -> None:
        """Item lines. One command per call; the device checks every value.

        commodityName: item name, converted on a serial link; widened with blanks to 40 characters
          while the two-line flag is on (setAutoTwoLineItem).
        totalPrice, unitPrice: sent with 2 decimals; amount: sent with 3 decimals.
        vat: VAT letter, one byte.  unit: cut or filled with blanks to exactly 3 characters.
        receiptNumber (void and return only): number of the receipt the line refers to.
        _int forms: totalPrice in hundredths, amount in thousandths, unitPrice in ten-thousandths
          (so the unit price reaches the device rounded to 2 decimals); vat is a text of which the
          first byte is used.
        _str forms: the three numbers are texts sent byte for byte; vat is a text, first byte used.
        Return 0 or an error code.

        C: int itemSale_int(int device, int row, const char* commodityName, int totalPrice, const char* vat, int amount, int unitPrice, const char* unit);
        """
        self._call('itemSale_int', row, commodity_name, total_price, vat, amount, unit_price, unit)

    def item_sale_str(
            self,
            row: int,
            commodity_name: str,
            total_price: str,
            vat: str,
            amount: str,
            unit_price: str,
            unit: str,
    ) -> None:
        """Item lines. One command per call; the device checks every value.

        commodityName: item name, converted on a serial link; widened with blanks to 40 characters
          while the two-line flag is on (setAutoTwoLineItem).
        totalPrice, unitPrice: sent with 2 decimals; amount: sent with 3 decimals.
        vat: VAT letter, one byte.  unit: cut or filled with blanks to exactly 3 characters.
        receiptNumber (void and return only): number of the receipt the line refers to.
        _int forms: totalPrice in hundredths, amount in thousandths, unitPrice in ten-thousandths
          (so the unit price reaches the device rounded to 2 decimals); vat is a text of which the
          first byte is used.
        _str forms: the three numbers are texts sent byte for byte; vat is a text, first byte used.
        Return 0 or an error code.

        C: int itemSale_str(int device, int row, const char* commodityName, const char* totalPrice, const char* vat, const char* amount, const char* unitPrice, const char* unit);
        """
        self._call('itemSale_str', row, commodity_name, total_price, vat, amount, unit_price, unit)

    def item_void(
            self,
            row: int,
            commodity_name: str,
            total_price: float,
            vat: str,
            amount: float,
            unit_price: float,
            unit: str,
            receipt_number: str,
    ) -> None:
        """Item lines. One command per call; the device checks every value.

        commodityName: item name, converted on a serial link; widened with blanks to 40 characters
          while the two-line flag is on (setAutoTwoLineItem).
        totalPrice, unitPrice: sent with 2 decimals; amount: sent with 3 decimals.
        vat: VAT letter, one byte.  unit: cut or filled with blanks to exactly 3 characters.
        receiptNumber (void and return only): number of the receipt the line refers to.
        _int forms: totalPrice in hundredths, amount in thousandths, unitPrice in ten-thousandths
          (so the unit price reaches the device rounded to 2 decimals); vat is a text of which the
          first byte is used.
        _str forms: the three numbers are texts sent byte for byte; vat is a text, first byte used.
        Return 0 or an error code.

        C: int itemVoid(int device, int row, const char* commodityName, double totalPrice, char vat, double amount, double unitPrice, const char* unit, const char* receiptNumber);
        """
        self._call('itemVoid', row, commodity_name, total_price, vat, amount, unit_price, unit, receipt_number)

    def item_void_int(
            self,
            row: int,
            commodity_name: str,
            total_price: int,
            vat: str,
            amount: int,
            unit_price: int,
            unit: str,
            receipt_number: str,
    ) -> None:
        """Item lines. One command per call; the device checks every value.

        commodityName: item name, converted on a serial link; widened with blanks to 40 characters
          while the two-line flag is on (setAutoTwoLineItem).
        totalPrice, unitPrice: sent with 2 decimals; amount: sent with 3 decimals.
        vat: VAT letter, one byte.  unit: cut or filled with blanks to exactly 3 characters.
        receiptNumber (void and return only): number of the receipt the line refers to.
        _int forms: totalPrice in hundredths, amount in thousandths, unitPrice in ten-thousandths
          (so the unit price reaches the device rounded to 2 decimals); vat is a text of which the
          first byte is used.
        _str forms: the three numbers are texts sent byte for byte; vat is a text, first byte used.
        Return 0 or an error code.

        C: int itemVoid_int(int device, int row, const char* commodityName, int totalPrice, const char* vat, int amount, int unitPrice, const char* unit, const char* receiptNumber);
        """
        self._call('itemVoid_int', row, commodity_name, total_price, vat, amount, unit_price, unit, receipt_number)

    def item_void_str(
            self,
            row: int,
            commodity_name: str,
            total_price: str,
            vat: str,
            amount: str,
            unit_price: str,
            unit: str,
            receipt_number: str,
    ) -> None:
        """Item lines. One command per call; the device checks every value.

        commodityName: item name, converted on a serial link; widened with blanks to 40 characters
          while the two-line flag is on (setAutoTwoLineItem).
        totalPrice, unitPrice: sent with 2 decimals; amount: sent with 3 decimals.
        vat: VAT letter, one byte.  unit: cut or filled with blanks to exactly 3 characters.
        receiptNumber (void and return only): number of the receipt the line refers to.
        _int forms: totalPrice in hundredths, amount in thousandths, unitPrice in ten-thousandths
          (so the unit price reaches the device rounded to 2 decimals); vat is a text of which the
          first byte is used.
        _str forms: the three numbers are texts sent byte for byte; vat is a text, first byte used.
        Return 0 or an error code.

        C: int itemVoid_str(int device, int row, const char* commodityName, const char* totalPrice, const char* vat, const char* amount, const char* unitPrice, const char* unit, const char* receiptNumber);
        """
        self._call('itemVoid_str', row, commodity_name, total_price, vat, amount, unit_price, unit, receipt_number)

    def item_return(
            self,
            row: int,
            commodity_name: str,
            total_price: float,
            vat: str,
            amount: float,
            unit_price: float,
            unit: str,
            receipt_number: str,
    ) -> None:
        """Item lines. One command per call; the device checks every value.

        commodityName: item name, converted on a serial link; widened with blanks to 40 characters
          while the two-line flag is on (setAutoTwoLineItem).
        totalPrice, unitPrice: sent with 2 decimals; amount: sent with 3 decimals.
        vat: VAT letter, one byte.  unit: cut or filled with blanks to exactly 3 characters.
        receiptNumber (void and return only): number of the receipt the line refers to.
        _int forms: totalPrice in hundredths, amount in thousandths, unitPrice in ten-thousandths
          (so the unit price reaches the device rounded to 2 decimals); vat is a text of which the
          first byte is used.
        _str forms: the three numbers are texts sent byte for byte; vat is a text, first byte used.
        Return 0 or an error code.

        C: int itemReturn(int device, int row, const char* commodityName, double totalPrice, char vat, double amount, double unitPrice, const char* unit, const char* receiptNumber);
        """
        self._call('itemReturn', row, commodity_name, total_price, vat, amount, unit_price, unit, receipt_number)

    def item_return_int(
            self,
            row: int,
            commodity_name: str,
            total_price: int,
            vat: str,
            amount: int,
            unit_price: int,
            unit: str,
            receipt_number: str,
    ) -> None:
        """Item lines. One command per call; the device checks every value.

        commodityName: item name, converted on a serial link; widened with blanks to 40 characters
          while the two-line flag is on (setAutoTwoLineItem).
        totalPrice, unitPrice: sent with 2 decimals; amount: sent with 3 decimals.
        vat: VAT letter, one byte.  unit: cut or filled with blanks to exactly 3 characters.
        receiptNumber (void and return only): number of the receipt the line refers to.
        _int forms: totalPrice in hundredths, amount in thousandths, unitPrice in ten-thousandths
          (so the unit price reaches the device rounded to 2 decimals); vat is a text of which the
          first byte is used.
        _str forms: the three numbers are texts sent byte for byte; vat is a text, first byte used.
        Return 0 or an error code.

        C: int itemReturn_int(int device, int row, const char* commodityName, int totalPrice, const char* vat, int amount, int unitPrice, const char* unit, const char* receiptNumber);
        """
        self._call('itemReturn_int', row, commodity_name, total_price, vat, amount, unit_price, unit, receipt_number)

    def item_return_str(
            self,
            row: int,
            commodity_name: str,
            total_price: str,
            vat: str,
            amount: str,
            unit_price: str,
            unit: str,
            receipt_number: str,
    ) -> None:
        """Item lines. One command per call; the device checks every value.

        commodityName: item name, converted on a serial link; widened with blanks to 40 characters
          while the two-line flag is on (setAutoTwoLineItem).
        totalPrice, unitPrice: sent with 2 decimals; amount: sent with 3 decimals.
        vat: VAT letter, one byte.  unit: cut or filled with blanks to exactly 3 characters.
        receiptNumber (void and return only): number of the receipt the line refers to.
        _int forms: totalPrice in hundredths, amount in thousandths, unitPrice in ten-thousandths
          (so the unit price reaches the device rounded to 2 decimals); vat is a text of which the
          first byte is used.
        _str forms: the three numbers are texts sent byte for byte; vat is a text, first byte used.
        Return 0 or an error code.

        C: int itemReturn_str(int device, int row, const char* commodityName, const char* totalPrice, const char* vat, const char* amount, const char* unitPrice, const char* unit, const char* receiptNumber);
        """
        self._call('itemReturn_str', row, commodity_name, total_price, vat, amount, unit_price, unit, receipt_number)

    def item_negative(
            self,
            row: int,
            commodity_name: str,
            total_price: float,
            vat: str,
            amount: float,
            unit_price: float,
            unit: str,
    ) -> None:
        """Item lines. One command per call; the device checks every value.

        commodityName: item name, converted on a serial link; widened with blanks to 40 characters
          while the two-line flag is on (setAutoTwoLineItem).
        totalPrice, unitPrice: sent with 2 decimals; amount: sent with 3 decimals.
        vat: VAT letter, one byte.  unit: cut or filled with blanks to exactly 3 characters.
        receiptNumber (void and return only): number of the receipt the line refers to.
        _int forms: totalPrice in hundredths, amount in thousandths, unitPrice in ten-thousandths
          (so the unit price reaches the device rounded to 2 decimals); vat is a text of which the
          first byte is used.
        _str forms: the three numbers are texts sent byte for byte; vat is a text, first byte used.
        Return 0 or an error code.

        C: int itemNegative(int device, int row, const char* commodityName, double totalPrice, char vat, double amount, double unitPrice, const char* unit);
        """
        self._call('itemNegative', row, commodity_name, total_price, vat, amount, unit_price, unit)

    def item_negative_int(
            self,
            row: int,
            commodity_name: str,
            total_price: int,
            vat: str,
            amount: int,
            unit_price: int,
            unit: str,
    ) -> None:
        """Item lines. One command per call; the device checks every value.

        commodityName: item name, converted on a serial link; widened with blanks to 40 characters
          while the two-line flag is on (setAutoTwoLineItem).
        totalPrice, unitPrice: sent with 2 decimals; amount: sent with 3 decimals.
        vat: VAT letter, one byte.  unit: cut or filled with blanks to exactly 3 characters.
        receiptNumber (void and return only): number of the receipt the line refers to.
        _int forms: totalPrice in hundredths, amount in thousandths, unitPrice in ten-thousandths
          (so the unit price reaches the device rounded to 2 decimals); vat is a text of which the
          first byte is used.
        _str forms: the three numbers are texts sent byte for byte; vat is a text, first byte used.
        Return 0 or an error code.

        C: int itemNegative_int(int device, int row, const char* commodityName, int totalPrice, const char* vat, int amount, int unitPrice, const char* unit);
        """
        self._call('itemNegative_int', row, commodity_name, total_price, vat, amount, unit_price, unit)

    def item_negative_str(
            self,
            row: int,
            commodity_name: str,
            total_price: str,
            vat: str,
            amount: str,
            unit_price: str,
            unit: str,
    ) -> None:
        """Item lines. One command per call; the device checks every value.

        commodityName: item name, converted on a serial link; widened with blanks to 40 characters
          while the two-line flag is on (setAutoTwoLineItem).
        totalPrice, unitPrice: sent with 2 decimals; amount: sent with 3 decimals.
        vat: VAT letter, one byte.  unit: cut or filled with blanks to exactly 3 characters.
        receiptNumber (void and return only): number of the receipt the line refers to.
        _int forms: totalPrice in hundredths, amount in thousandths, unitPrice in ten-thousandths
          (so the unit price reaches the device rounded to 2 decimals); vat is a text of which the
          first byte is used.
        _str forms: the three numbers are texts sent byte for byte; vat is a text, first byte used.
        Return 0 or an error code.

        C: int itemNegative_str(int device, int row, const char* commodityName, const char* totalPrice, const char* vat, const char* amount, const char* unitPrice, const char* unit);
        """
        self._call('itemNegative_str', row, commodity_name, total_price, vat, amount, unit_price, unit)

    def item_discount(
            self,
            row: int,
            description: str,
            operation_type: int,
            discount_value: float,
            vat: str,
    ) -> None:
        """Discounts and subtotals. discountValue and discountTotalValue are sent with 2 decimals
        (hundredths in the _int forms, texts byte for byte in the _str forms). The item discounts send
        an empty VAT field for a blank VAT letter, the subtotal discounts always send the letter.
        vat is a text (first byte used) in the _str forms and in the item-discount _int forms, a char
        in the subtotal-discount _int forms. The _str forms log under the base name.

        C: int itemDiscount(int device, int row, const char* description, int operationType, double discountValue, char vat);
        """
        self._call('itemDiscount', row, description, operation_type, discount_value, vat)

    def item_discount_int(
            self,
            row: int,
            description: str,
            operation_type: int,
            discount_value: int,
            vat: str,
    ) -> None:
        """Discounts and subtotals. discountValue and discountTotalValue are sent with 2 decimals
        (hundredths in the _int forms, texts byte for byte in the _str forms). The item discounts send
        an empty VAT field for a blank VAT letter, the subtotal discounts always send the letter.
        vat is a text (first byte used) in the _str forms and in the item-discount _int forms, a char
        in the subtotal-discount _int forms. The _str forms log under the base name.

        C: int itemDiscount_int(int device, int row, const char* description, int operationType, int discountValue, const char* vat);
        """
        self._call('itemDiscount_int', row, description, operation_type, discount_value, vat)

    def item_discount_str(
            self,
            row: int,
            description: str,
            operation_type: int,
            discount_value: str,
            vat: str,
    ) -> None:
        """Discounts and subtotals. discountValue and discountTotalValue are sent with 2 decimals
        (hundredths in the _int forms, texts byte for byte in the _str forms). The item discounts send
        an empty VAT field for a blank VAT letter, the subtotal discounts always send the letter.
        vat is a text (first byte used) in the _str forms and in the item-discount _int forms, a char
        in the subtotal-discount _int forms. The _str forms log under the base name.

        C: int itemDiscount_str(int device, int row, const char* description, int operationType, const char* discountValue, const char* vat);
        """
        self._call('itemDiscount_str', row, description, operation_type, discount_value, vat)

    def item_discount2(
            self,
            row: int,
            description: str,
            operation_type: int,
            discount_value: float,
            vat: str,
            discount_total_value: float,
    ) -> None:
        """Discounts and subtotals. discountValue and discountTotalValue are sent with 2 decimals
        (hundredths in the _int forms, texts byte for byte in the _str forms). The item discounts send
        an empty VAT field for a blank VAT letter, the subtotal discounts always send the letter.
        vat is a text (first byte used) in the _str forms and in the item-discount _int forms, a char
        in the subtotal-discount _int forms. The _str forms log under the base name.

        C: int itemDiscount2(int device, int row, const char* description, int operationType, double discountValue, char vat, double discountTotalValue);
        """
        self._call('itemDiscount2', row, description, operation_type, discount_value, vat, discount_total_value)

    def item_discount2_int(
            self,
            row: int,
            description: str,
            operation_type: int,
            discount_value: int,
            vat: str,
            discount_total_value: int,
    ) -> None:
        """Discounts and subtotals. discountValue and discountTotalValue are sent with 2 decimals
        (hundredths in the _int forms, texts byte for byte in the _str forms). The item discounts send
        an empty VAT field for a blank VAT letter, the subtotal discounts always send the letter.
        vat is a text (first byte used) in the _str forms and in the item-discount _int forms, a char
        in the subtotal-discount _int forms. The _str forms log under the base name.

        C: int itemDiscount2_int(int device, int row, const char* description, int operationType, int discountValue, const char* vat, int discountTotalValue);
        """
        self._call('itemDiscount2_int', row, description, operation_type, discount_value, vat, discount_total_value)

    def item_discount2_str(
            self,
            row: int,
            description: str,
            operation_type: int,
            discount_value: str,
            vat: str,
            discount_total_value: str,
    ) -> None:
        """Discounts and subtotals. discountValue and discountTotalValue are sent with 2 decimals
        (hundredths in the _int forms, texts byte for byte in the _str forms). The item discounts send
        an empty VAT field for a blank VAT letter, the subtotal discounts always send the letter.
        vat is a text (first byte used) in the _str forms and in the item-discount _int forms, a char
        in the subtotal-discount _int forms. The _str forms log under the base name.

        C: int itemDiscount2_str(int device, int row, const char* description, int operationType, const char* discountValue, const char* vat, const char* discountTotalValue);
        """
        self._call('itemDiscount2_str', row, description, operation_type, discount_value, vat, discount_total_value)

    def sub_total(self, row: int, description: str, operation_type: int) -> None:
        """Discounts and subtotals. discountValue and discountTotalValue are sent with 2 decimals
        (hundredths in the _int forms, texts byte for byte in the _str forms). The item discounts send
        an empty VAT field for a blank VAT letter, the subtotal discounts always send the letter.
        vat is a text (first byte used) in the _str forms and in the item-discount _int forms, a char
        in the subtotal-discount _int forms. The _str forms log under the base name.

        C: int subTotal(int device, int row, const char* description, int operationType);
        """
        self._call('subTotal', row, description, operation_type)

    def sub_total_discount(
            self,
            row: int,
            description: str,
            operation_type: int,
            discount_value: float,
            vat: str,
    ) -> None:
        """Discounts and subtotals. discountValue and discountTotalValue are sent with 2 decimals
        (hundredths in the _int forms, texts byte for byte in the _str forms). The item discounts send
        an empty VAT field for a blank VAT letter, the subtotal discounts always send the letter.
        vat is a text (first byte used) in the _str forms and in the item-discount _int forms, a char
        in the subtotal-discount _int forms. The _str forms log under the base name.

        C: int subTotalDiscount(int device, int row, const char* description, int operationType, double discountValue, char vat);
        """
        self._call('subTotalDiscount', row, description, operation_type, discount_value, vat)

    def sub_total_discount_int(
            self,
            row: int,
            description: str,
            operation_type: int,
            discount_value: int,
            vat: str,
    ) -> None:
        """Discounts and subtotals. discountValue and discountTotalValue are sent with 2 decimals
        (hundredths in the _int forms, texts byte for byte in the _str forms). The item discounts send
        an empty VAT field for a blank VAT letter, the subtotal discounts always send the letter.
        vat is a text (first byte used) in the _str forms and in the item-discount _int forms, a char
        in the subtotal-discount _int forms. The _str forms log under the base name.

        C: int subTotalDiscount_int(int device, int row, const char* description, int operationType, int discountValue, char vat);
        """
        self._call('subTotalDiscount_int', row, description, operation_type, discount_value, vat)

    def sub_total_discount_str(
            self,
            row: int,
            description: str,
            operation_type: int,
            discount_value: str,
            vat: str,
    ) -> None:
        """Discounts and subtotals. discountValue and discountTotalValue are sent with 2 decimals
        (hundredths in the _int forms, texts byte for byte in the _str forms). The item discounts send
        an empty VAT field for a blank VAT letter, the subtotal discounts always send the letter.
        vat is a text (first byte used) in the _str forms and in the item-discount _int forms, a char
        in the subtotal-discount _int forms. The _str forms log under the base name.

        C: int subTotalDiscount_str(int device, int row, const char* description, int operationType, const char* discountValue, const char* vat);
        """
        self._call('subTotalDiscount_str', row, description, operation_type, discount_value, vat)

    def sub_total_discount2(
            self,
            row: int,
            description: str,
            operation_type: int,
            discount_value: float,
            discount_total_value: float,
            vat: str,
    ) -> None:
        """Discounts and subtotals. discountValue and discountTotalValue are sent with 2 decimals
        (hundredths in the _int forms, texts byte for byte in the _str forms). The item discounts send
        an empty VAT field for a blank VAT letter, the subtotal discounts always send the letter.
        vat is a text (first byte used) in the _str forms and in the item-discount _int forms, a char
        in the subtotal-discount _int forms. The _str forms log under the base name.

        C: int subTotalDiscount2(int device, int row, const char* description, int operationType, double discountValue, double discountTotalValue, char vat);
        """
        self._call('subTotalDiscount2', row, description, operation_type, discount_value, discount_total_value, vat)

    def sub_total_discount2_int(
            self,
            row: int,
            description: str,
            operation_type: int,
            discount_value: int,
            discount_total_value: int,
            vat: str,
    ) -> None:
        """Discounts and subtotals. discountValue and discountTotalValue are sent with 2 decimals
        (hundredths in the _int forms, texts byte for byte in the _str forms). The item discounts send
        an empty VAT field for a blank VAT letter, the subtotal discounts always send the letter.
        vat is a text (first byte used) in the _str forms and in the item-discount _int forms, a char
        in the subtotal-discount _int forms. The _str forms log under the base name.

        C: int subTotalDiscount2_int(int device, int row, const char* description, int operationType, int discountValue, int discountTotalValue, char vat);
        """
        self._call('subTotalDiscount2_int', row, description, operation_type, discount_value, discount_total_value, vat)

    def sub_total_discount2_str(
            self,
            row: int,
            description: str,
            operation_type: int,
            discount_value: str,
            discount_total_value: str,
            vat: str,
    ) -> None:
        """Discounts and subtotals. discountValue and discountTotalValue are sent with 2 decimals
        (hundredths in the _int forms, texts byte for byte in the _str forms). The item discounts send
        an empty VAT field for a blank VAT letter, the subtotal discounts always send the letter.
        vat is a text (first byte used) in the _str forms and in the item-discount _int forms, a char
        in the subtotal-discount _int forms. The _str forms log under the base name.

        C: int subTotalDiscount2_str(int device, int row, const char* description, int operationType, const char* discountValue, const char* discountTotalValue, const char* vat);
        """
        self._call('subTotalDiscount2_str', row, description, operation_type, discount_value, discount_total_value, vat)

    def payment(
            self,
            row: int,
            payment_number: int,
            total: float,
            payed_amount: float,
            exchange_rate: float,
            description: str,
    ) -> None:
        """Payments and drawer. total and payedAmount are sent with 2 decimals, exchangeRate with 4;
        payedAmount, exchangeRate and totalPayedAmount equal to 0 are sent as the single digit 0.
        description is cut or filled with blanks to 10 characters. payment1 marks the rate with '+'.
        _int forms: amounts in hundredths, exchangeRate in ten-thousandths. _str forms: texts sent
        byte for byte (an empty text is an empty field).
        setPaymentType*: minCurrency with 2 decimals; overPay is sent inverted (true as the digit 0,
        false as 1); in the _int forms only the value 1 counts as true.

        C: int payment(int device, int row, int paymentNumber, double total, double payedAmount, double exchangeRate, const char* description);
        """
        self._call('payment', row, payment_number, total, payed_amount, exchange_rate, description)

    def payment_int(
            self,
            row: int,
            payment_number: int,
            total: int,
            payed_amount: int,
            exchange_rate: int,
            description: str,
    ) -> None:
        """Payments and drawer. total and payedAmount are sent with 2 decimals, exchangeRate with 4;
        payedAmount, exchangeRate and totalPayedAmount equal to 0 are sent as the single digit 0.
        description is cut or filled with blanks to 10 characters. payment1 marks the rate with '+'.
        _int forms: amounts in hundredths, exchangeRate in ten-thousandths. _str forms: texts sent
        byte for byte (an empty text is an empty field).
        setPaymentType*: minCurrency with 2 decimals; overPay is sent inverted (true as the digit 0,
        false as 1); in the _int forms only the value 1 counts as true.

        C: int payment_int(int device, int row, int paymentNumber, int total, int payedAmount, int exchangeRate, const char* description);
        """
        self._call('payment_int', row, payment_number, total, payed_amount, exchange_rate, description)

    def payment_str(
            self,
            row: int,
            payment_number: int,
            total: str,
            payed_amount: str,
            exchange_rate: str,
            description: str,
    ) -> None:
        """Payments and drawer. total and payedAmount are sent with 2 decimals, exchangeRate with 4;
        payedAmount, exchangeRate and totalPayedAmount equal to 0 are sent as the single digit 0.
        description is cut or filled with blanks to 10 characters. payment1 marks the rate with '+'.
        _int forms: amounts in hundredths, exchangeRate in ten-thousandths. _str forms: texts sent
        byte for byte (an empty text is an empty field).
        setPaymentType*: minCurrency with 2 decimals; overPay is sent inverted (true as the digit 0,
        false as 1); in the _int forms only the value 1 counts as true.

        C: int payment_str(int device, int row, int paymentNumber, const char* total, const char* payedAmount, const char* exchangeRate, const char* description);
        """
        self._call('payment_str', row, payment_number, total, payed_amount, exchange_rate, description)

    def payment1(
            self,
            row: int,
            payment_number: int,
            total: float,
            payed_amount: float,
            exchange_rate: float,
            description: str,
    ) -> None:
        """Payments and drawer. total and payedAmount are sent with 2 decimals, exchangeRate with 4;
        payedAmount, exchangeRate and totalPayedAmount equal to 0 are sent as the single digit 0.
        description is cut or filled with blanks to 10 characters. payment1 marks the rate with '+'.
        _int forms: amounts in hundredths, exchangeRate in ten-thousandths. _str forms: texts sent
        byte for byte (an empty text is an empty field).
        setPaymentType*: minCurrency with 2 decimals; overPay is sent inverted (true as the digit 0,
        false as 1); in the _int forms only the value 1 counts as true.

        C: int payment1(int device, int row, int paymentNumber, double total, double payedAmount, double exchangeRate, const char* description);
        """
        self._call('payment1', row, payment_number, total, payed_amount, exchange_rate, description)

    def payment1_int(
            self,
            row: int,
            payment_number: int,
            total: int,
            payed_amount: int,
            exchange_rate: int,
            description: str,
    ) -> None:
        """Payments and drawer. total and payedAmount are sent with 2 decimals, exchangeRate with 4;
        payedAmount, exchangeRate and totalPayedAmount equal to 0 are sent as the single digit 0.
        description is cut or filled with blanks to 10 characters. payment1 marks the rate with '+'.
        _int forms: amounts in hundredths, exchangeRate in ten-thousandths. _str forms: texts sent
        byte for byte (an empty text is an empty field).
        setPaymentType*: minCurrency with 2 decimals; overPay is sent inverted (true as the digit 0,
        false as 1); in the _int forms only the value 1 counts as true.

        C: int payment1_int(int device, int row, int paymentNumber, int total, int payedAmount, int exchangeRate, const char* description);
        """
        self._call('payment1_int', row, payment_number, total, payed_amount, exchange_rate, description)

    def payment2(
            self,
            row: int,
            payment_number: int,
            total: float,
            payed_amount: float,
            exchange_rate: float,
            description: str,
            total_payed_amount: float,
    ) -> None:
        """Payments and drawer. total and payedAmount are sent with 2 decimals, exchangeRate with 4;
        payedAmount, exchangeRate and totalPayedAmount equal to 0 are sent as the single digit 0.
        description is cut or filled with blanks to 10 characters. payment1 marks the rate with '+'.
        _int forms: amounts in hundredths, exchangeRate in ten-thousandths. _str forms: texts sent
        byte for byte (an empty text is an empty field).
        setPaymentType*: minCurrency with 2 decimals; overPay is sent inverted (true as the digit 0,
        false as 1); in the _int forms only the value 1 counts as true.

        C: int payment2(int device, int row, int paymentNumber, double total, double payedAmount, double exchangeRate, const char* description, double totalPayedAmount);
        """
        self._call('payment2', row, payment_number, total, payed_amount, exchange_rate, description, total_payed_amount)

    def payment2_int(
            self,
            row: int,
            payment_number: int,
            total: int,
            payed_amount: int,
            exchange_rate: int,
            description: str,
            total_payed_amount: int,
    ) -> None:
        """Payments and drawer. total and payedAmount are sent with 2 decimals, exchangeRate with 4;
        payedAmount, exchangeRate and totalPayedAmount equal to 0 are sent as the single digit 0.
        description is cut or filled with blanks to 10 characters. payment1 marks the rate with '+'.
        _int forms: amounts in hundredths, exchangeRate in ten-thousandths. _str forms: texts sent
        byte for byte (an empty text is an empty field).
        setPaymentType*: minCurrency with 2 decimals; overPay is sent inverted (true as the digit 0,
        false as 1); in the _int forms only the value 1 counts as true.

        C: int payment2_int(int device, int row, int paymentNumber, int total, int payedAmount, int exchangeRate, const char* description, int totalPayedAmount);
        """
        self._call('payment2_int', row, payment_number, total, payed_amount, exchange_rate, description, total_payed_amount)

    def deposite_in_drawer(
            self,
            row: int,
            description: str,
            operation_type: int,
            amount: float,
            payment_number: int,
    ) -> None:
        """Payments and drawer. total and payedAmount are sent with 2 decimals, exchangeRate with 4;
        payedAmount, exchangeRate and totalPayedAmount equal to 0 are sent as the single digit 0.
        description is cut or filled with blanks to 10 characters. payment1 marks the rate with '+'.
        _int forms: amounts in hundredths, exchangeRate in ten-thousandths. _str forms: texts sent
        byte for byte (an empty text is an empty field).
        setPaymentType*: minCurrency with 2 decimals; overPay is sent inverted (true as the digit 0,
        false as 1); in the _int forms only the value 1 counts as true.

        C: int depositeInDrawer(int device, int row, const char* description, int operationType, double amount, int paymentNumber);
        """
        self._call('depositeInDrawer', row, description, operation_type, amount, payment_number)

    def deposite_in_drawer_int(
            self,
            row: int,
            description: str,
            operation_type: int,
            amount: int,
            payment_number: int,
    ) -> None:
        """Payments and drawer. total and payedAmount are sent with 2 decimals, exchangeRate with 4;
        payedAmount, exchangeRate and totalPayedAmount equal to 0 are sent as the single digit 0.
        description is cut or filled with blanks to 10 characters. payment1 marks the rate with '+'.
        _int forms: amounts in hundredths, exchangeRate in ten-thousandths. _str forms: texts sent
        byte for byte (an empty text is an empty field).
        setPaymentType*: minCurrency with 2 decimals; overPay is sent inverted (true as the digit 0,
        false as 1); in the _int forms only the value 1 counts as true.

        C: int depositeInDrawer_int(int device, int row, const char* description, int operationType, int amount, int paymentNumber);
        """
        self._call('depositeInDrawer_int', row, description, operation_type, amount, payment_number)

    def deposite_in_drawer_str(
            self,
            row: int,
            description: str,
            operation_type: int,
            amount: str,
            payment_number: int,
    ) -> None:
        """Payments and drawer. total and payedAmount are sent with 2 decimals, exchangeRate with 4;
        payedAmount, exchangeRate and totalPayedAmount equal to 0 are sent as the single digit 0.
        description is cut or filled with blanks to 10 characters. payment1 marks the rate with '+'.
        _int forms: amounts in hundredths, exchangeRate in ten-thousandths. _str forms: texts sent
        byte for byte (an empty text is an empty field).
        setPaymentType*: minCurrency with 2 decimals; overPay is sent inverted (true as the digit 0,
        false as 1); in the _int forms only the value 1 counts as true.

        C: int depositeInDrawer_str(int device, int row, const char* description, int operationType, const char* amount, int paymentNumber);
        """
        self._call('depositeInDrawer_str', row, description, operation_type, amount, payment_number)

    def set_payment_type(
            self,
            payment_type_number: int,
            min_currency: float,
            over_pay: bool,
    ) -> None:
        """Payments and drawer. total and payedAmount are sent with 2 decimals, exchangeRate with 4;
        payedAmount, exchangeRate and totalPayedAmount equal to 0 are sent as the single digit 0.
        description is cut or filled with blanks to 10 characters. payment1 marks the rate with '+'.
        _int forms: amounts in hundredths, exchangeRate in ten-thousandths. _str forms: texts sent
        byte for byte (an empty text is an empty field).
        setPaymentType*: minCurrency with 2 decimals; overPay is sent inverted (true as the digit 0,
        false as 1); in the _int forms only the value 1 counts as true.

        C: int setPaymentType(int device, int paymentTypeNumber, double minCurrency, bool overPay);
        """
        self._call('setPaymentType', payment_type_number, min_currency, over_pay)

    def set_payment_type_int(
            self,
            payment_type_number: int,
            min_currency: int,
            over_pay: int,
    ) -> None:
        """Payments and drawer. total and payedAmount are sent with 2 decimals, exchangeRate with 4;
        payedAmount, exchangeRate and totalPayedAmount equal to 0 are sent as the single digit 0.
        description is cut or filled with blanks to 10 characters. payment1 marks the rate with '+'.
        _int forms: amounts in hundredths, exchangeRate in ten-thousandths. _str forms: texts sent
        byte for byte (an empty text is an empty field).
        setPaymentType*: minCurrency with 2 decimals; overPay is sent inverted (true as the digit 0,
        false as 1); in the _int forms only the value 1 counts as true.

        C: int setPaymentType_int(int device, int paymentTypeNumber, int minCurrency, int overPay);
        """
        self._call('setPaymentType_int', payment_type_number, min_currency, over_pay)

    def set_payment_type2(
            self,
            payment_type_name: str,
            payment_type_number: int,
            min_currency: float,
            over_pay: bool,
    ) -> None:
        """Payments and drawer. total and payedAmount are sent with 2 decimals, exchangeRate with 4;
        payedAmount, exchangeRate and totalPayedAmount equal to 0 are sent as the single digit 0.
        description is cut or filled with blanks to 10 characters. payment1 marks the rate with '+'.
        _int forms: amounts in hundredths, exchangeRate in ten-thousandths. _str forms: texts sent
        byte for byte (an empty text is an empty field).
        setPaymentType*: minCurrency with 2 decimals; overPay is sent inverted (true as the digit 0,
        false as 1); in the _int forms only the value 1 counts as true.

        C: int setPaymentType2(int device, const char* paymentTypeName, int paymentTypeNumber, double minCurrency, bool overPay);
        """
        self._call('setPaymentType2', payment_type_name, payment_type_number, min_currency, over_pay)

    def set_payment_type2_int(
            self,
            payment_type_name: str,
            payment_type_number: int,
            min_currency: int,
            over_pay: int,
    ) -> None:
        """Payments and drawer. total and payedAmount are sent with 2 decimals, exchangeRate with 4;
        payedAmount, exchangeRate and totalPayedAmount equal to 0 are sent as the single digit 0.
        description is cut or filled with blanks to 10 characters. payment1 marks the rate with '+'.
        _int forms: amounts in hundredths, exchangeRate in ten-thousandths. _str forms: texts sent
        byte for byte (an empty text is an empty field).
        setPaymentType*: minCurrency with 2 decimals; overPay is sent inverted (true as the digit 0,
        false as 1); in the _int forms only the value 1 counts as true.

        C: int setPaymentType2_int(int device, const char* paymentTypeName, int paymentTypeNumber, int minCurrency, int overPay);
        """
        self._call('setPaymentType2_int', payment_type_name, payment_type_number, min_currency, over_pay)

    def redeem_voucher(
            self,
            title: str,
            amount: float,
            vat: str,
            price: float,
            voucher_number: str,
    ) -> None:
        """Special sales documents. Only title and the client number are converted on a serial link;
        voucher, invoice, seller and transaction numbers, dateTime, errCode and the password go out
        unchanged. amount and price with 2 decimals (texts byte for byte in the _str forms).
        One-character codes are a char, or a text whose first byte is used in the _str forms; the call
        log shows such a text as passed, except v48, logged as the character sent.
        setV48 sends the digit of v48 ('0' + v48, kept to 8 bits); the password is never logged.

        C: int redeemVoucher(int device, const char* title, double amount, char vat, double price, const char* voucherNumber);
        """
        self._call('redeemVoucher', title, amount, vat, price, voucher_number)

    def redeem_voucher_str(
            self,
            title: str,
            amount: str,
            vat: str,
            price: str,
            voucher_number: str,
    ) -> None:
        """Special sales documents. Only title and the client number are converted on a serial link;
        voucher, invoice, seller and transaction numbers, dateTime, errCode and the password go out
        unchanged. amount and price with 2 decimals (texts byte for byte in the _str forms).
        One-character codes are a char, or a text whose first byte is used in the _str forms; the call
        log shows such a text as passed, except v48, logged as the character sent.
        setV48 sends the digit of v48 ('0' + v48, kept to 8 bits); the password is never logged.

        C: int redeemVoucher_str(int device, const char* title, const char* amount, const char* vat, const char* price, const char* voucherNumber);
        """
        self._call('redeemVoucher_str', title, amount, vat, price, voucher_number)

    def deduct_down_payment(self, title: str, amount: float, vat: str, price: float) -> None:
        """Special sales documents. Only title and the client number are converted on a serial link;
        voucher, invoice, seller and transaction numbers, dateTime, errCode and the password go out
        unchanged. amount and price with 2 decimals (texts byte for byte in the _str forms).
        One-character codes are a char, or a text whose first byte is used in the _str forms; the call
        log shows such a text as passed, except v48, logged as the character sent.
        setV48 sends the digit of v48 ('0' + v48, kept to 8 bits); the password is never logged.

        C: int deductDownPayment(int device, const char* title, double amount, char vat, double price);
        """
        self._call('deductDownPayment', title, amount, vat, price)

    def deduct_down_payment_str(self, title: str, amount: str, vat: str, price: str) -> None:
        """Special sales documents. Only title and the client number are converted on a serial link;
        voucher, invoice, seller and transaction numbers, dateTime, errCode and the password go out
        unchanged. amount and price with 2 decimals (texts byte for byte in the _str forms).
        One-character codes are a char, or a text whose first byte is used in the _str forms; the call
        log shows such a text as passed, except v48, logged as the character sent.
        setV48 sends the digit of v48 ('0' + v48, kept to 8 bits); the password is never logged.

        C: int deductDownPayment_str(int device, const char* title, const char* amount, const char* vat, const char* price);
        """
        self._call('deductDownPayment_str', title, amount, vat, price)

    def set_invoice_number(self, invoice_number: str) -> None:
        """Special sales documents. Only title and the client number are converted on a serial link;
        voucher, invoice, seller and transaction numbers, dateTime, errCode and the password go out
        unchanged. amount and price with 2 decimals (texts byte for byte in the _str forms).
        One-character codes are a char, or a text whose first byte is used in the _str forms; the call
        log shows such a text as passed, except v48, logged as the character sent.
        setV48 sends the digit of v48 ('0' + v48, kept to 8 bits); the password is never logged.

        C: int setInvoiceNumber(int device, const char* invoiceNumber);
        """
        self._call('setInvoiceNumber', invoice_number)

    def print_issued_paragon(self, order_number: int, date_time: str) -> None:
        """Special sales documents. Only title and the client number are converted on a serial link;
        voucher, invoice, seller and transaction numbers, dateTime, errCode and the password go out
        unchanged. amount and price with 2 decimals (texts byte for byte in the _str forms).
        One-character codes are a char, or a text whose first byte is used in the _str forms; the call
        log shows such a text as passed, except v48, logged as the character sent.
        setV48 sends the digit of v48 ('0' + v48, kept to 8 bits); the password is never logged.

        C: int printIssuedParagon(int device, int orderNumber, const char* dateTime);
        """
        self._call('printIssuedParagon', order_number, date_time)

    def set_client_id(self, number: str, type: int) -> None:
        """Special sales documents. Only title and the client number are converted on a serial link;
        voucher, invoice, seller and transaction numbers, dateTime, errCode and the password go out
        unchanged. amount and price with 2 decimals (texts byte for byte in the _str forms).
        One-character codes are a char, or a text whose first byte is used in the _str forms; the call
        log shows such a text as passed, except v48, logged as the character sent.
        setV48 sends the digit of v48 ('0' + v48, kept to 8 bits); the password is never logged.

        C: int setClientID(int device, const char* number, int type);
        """
        self._call('setClientID', number, type)

    def set_transaction_id(self, internal_code: str) -> None:
        """Special sales documents. Only title and the client number are converted on a serial link;
        voucher, invoice, seller and transaction numbers, dateTime, errCode and the password go out
        unchanged. amount and price with 2 decimals (texts byte for byte in the _str forms).
        One-character codes are a char, or a text whose first byte is used in the _str forms; the call
        log shows such a text as passed, except v48, logged as the character sent.
        setV48 sends the digit of v48 ('0' + v48, kept to 8 bits); the password is never logged.

        C: int setTransactionID(int device, const char* internalCode);
        """
        self._call('setTransactionID', internal_code)

    def set_v48(self, password: str, v48: int) -> None:
        """Special sales documents. Only title and the client number are converted on a serial link;
        voucher, invoice, seller and transaction numbers, dateTime, errCode and the password go out
        unchanged. amount and price with 2 decimals (texts byte for byte in the _str forms).
        One-character codes are a char, or a text whose first byte is used in the _str forms; the call
        log shows such a text as passed, except v48, logged as the character sent.
        setV48 sends the digit of v48 ('0' + v48, kept to 8 bits); the password is never logged.

        C: int setV48(int device, const char* password, char v48);
        """
        self._call('setV48', password, v48)

    def set_v48_str(self, password: str, v48: str) -> None:
        """Special sales documents. Only title and the client number are converted on a serial link;
        voucher, invoice, seller and transaction numbers, dateTime, errCode and the password go out
        unchanged. amount and price with 2 decimals (texts byte for byte in the _str forms).
        One-character codes are a char, or a text whose first byte is used in the _str forms; the call
        log shows such a text as passed, except v48, logged as the character sent.
        setV48 sends the digit of v48 ('0' + v48, kept to 8 bits); the password is never logged.

        C: int setV48_str(int device, const char* password, const char* v48);
        """
        self._call('setV48_str', password, v48)

    def popis0_dph(self, type: str) -> None:
        """Special sales documents. Only title and the client number are converted on a serial link;
        voucher, invoice, seller and transaction numbers, dateTime, errCode and the password go out
        unchanged. amount and price with 2 decimals (texts byte for byte in the _str forms).
        One-character codes are a char, or a text whose first byte is used in the _str forms; the call
        log shows such a text as passed, except v48, logged as the character sent.
        setV48 sends the digit of v48 ('0' + v48, kept to 8 bits); the password is never logged.

        C: int Popis0DPH(int device, char type);
        """
        self._call('Popis0DPH', type)

    def popis0_dph_str(self, type: str) -> None:
        """Special sales documents. Only title and the client number are converted on a serial link;
        voucher, invoice, seller and transaction numbers, dateTime, errCode and the password go out
        unchanged. amount and price with 2 decimals (texts byte for byte in the _str forms).
        One-character codes are a char, or a text whose first byte is used in the _str forms; the call
        log shows such a text as passed, except v48, logged as the character sent.
        setV48 sends the digit of v48 ('0' + v48, kept to 8 bits); the password is never logged.

        C: int Popis0DPH_str(int device, const char* type);
        """
        self._call('Popis0DPH_str', type)

    def set_seller_id(self, number: str, type: str) -> None:
        """Special sales documents. Only title and the client number are converted on a serial link;
        voucher, invoice, seller and transaction numbers, dateTime, errCode and the password go out
        unchanged. amount and price with 2 decimals (texts byte for byte in the _str forms).
        One-character codes are a char, or a text whose first byte is used in the _str forms; the call
        log shows such a text as passed, except v48, logged as the character sent.
        setV48 sends the digit of v48 ('0' + v48, kept to 8 bits); the password is never logged.

        C: int setSellerID(int device, const char* number, char type);
        """
        self._call('setSellerID', number, type)

    def set_seller_id_str(self, number: str, type: str) -> None:
        """Special sales documents. Only title and the client number are converted on a serial link;
        voucher, invoice, seller and transaction numbers, dateTime, errCode and the password go out
        unchanged. amount and price with 2 decimals (texts byte for byte in the _str forms).
        One-character codes are a char, or a text whose first byte is used in the _str forms; the call
        log shows such a text as passed, except v48, logged as the character sent.
        setV48 sends the digit of v48 ('0' + v48, kept to 8 bits); the password is never logged.

        C: int setSellerID_str(int device, const char* number, const char* type);
        """
        self._call('setSellerID_str', number, type)

    def oprava_dokladu(self, err_code: str) -> None:
        """Special sales documents. Only title and the client number are converted on a serial link;
        voucher, invoice, seller and transaction numbers, dateTime, errCode and the password go out
        unchanged. amount and price with 2 decimals (texts byte for byte in the _str forms).
        One-character codes are a char, or a text whose first byte is used in the _str forms; the call
        log shows such a text as passed, except v48, logged as the character sent.
        setV48 sends the digit of v48 ('0' + v48, kept to 8 bits); the password is never logged.

        C: int opravaDokladu(int device, const char* errCode);
        """
        self._call('opravaDokladu', err_code)

    def print_report(self, report_type: str, report_number: int) -> None:
        """Prints a report of a type (X day report, Z daily closure, ...) (0x50).

        Family notes:
        Printed reports and journals. Each makes the device print with one command and waits for the
        acknowledgement; nothing comes back. Dates, serial numbers, database names and one-character
        codes are passed through (the device defines them); a code given as a text sends its first byte
        (0x00 for an empty text). Dates and serial numbers are converted on a serial link, except in the
        archive exports, which send their texts unchanged. Numbers of printJournalStructZ and
        printJournalStructZ1 go out zero-padded to 4 digits (5 -> 0005).

        C: int printReport(int device, char reportType, int reportNumber);
        """
        self._call('printReport', report_type, report_number)

    def print_report_str(self, report_type: str, report_number: int) -> None:
        """Prints a report of a type (X day report, Z daily closure, ...) (0x50).

        Family notes:
        Printed reports and journals. Each makes the device print with one command and waits for the
        acknowledgement; nothing comes back. Dates, serial numbers, database names and one-character
        codes are passed through (the device defines them); a code given as a text sends its first byte
        (0x00 for an empty text). Dates and serial numbers are converted on a serial link, except in the
        archive exports, which send their texts unchanged. Numbers of printJournalStructZ and
        printJournalStructZ1 go out zero-padded to 4 digits (5 -> 0005).

        C: int printReport_str(int device, const char* reportType, int reportNumber);
        """
        self._call('printReport_str', report_type, report_number)

    def print_journal(self, journal_type: str, journal_number: int) -> None:
        """Prints a journal copy chosen by type and number (0x51).

        Family notes:
        Printed reports and journals. Each makes the device print with one command and waits for the
        acknowledgement; nothing comes back. Dates, serial numbers, database names and one-character
        codes are passed through (the device defines them); a code given as a text sends its first byte
        (0x00 for an empty text). Dates and serial numbers are converted on a serial link, except in the
        archive exports, which send their texts unchanged. Numbers of printJournalStructZ and
        printJournalStructZ1 go out zero-padded to 4 digits (5 -> 0005).

        C: int printJournal(int device, char journalType, int journalNumber);
        """
        self._call('printJournal', journal_type, journal_number)

    def print_journal_str(self, journal_type: str, journal_number: int) -> None:
        """Prints a journal copy chosen by type and number (0x51).

        Family notes:
        Printed reports and journals. Each makes the device print with one command and waits for the
        acknowledgement; nothing comes back. Dates, serial numbers, database names and one-character
        codes are passed through (the device defines them); a code given as a text sends its first byte
        (0x00 for an empty text). Dates and serial numbers are converted on a serial link, except in the
        archive exports, which send their texts unchanged. Numbers of printJournalStructZ and
        printJournalStructZ1 go out zero-padded to 4 digits (5 -> 0005).

        C: int printJournal_str(int device, const char* journalType, int journalNumber);
        """
        self._call('printJournal_str', journal_type, journal_number)

    def print_interval_fpd(self, print_type: int, date_from: str, date_to: str) -> None:
        """Interval report of the fiscal memory by date range (0x52).

        Family notes:
        Printed reports and journals. Each makes the device print with one command and waits for the
        acknowledgement; nothing comes back. Dates, serial numbers, database names and one-character
        codes are passed through (the device defines them); a code given as a text sends its first byte
        (0x00 for an empty text). Dates and serial numbers are converted on a serial link, except in the
        archive exports, which send their texts unchanged. Numbers of printJournalStructZ and
        printJournalStructZ1 go out zero-padded to 4 digits (5 -> 0005).

        C: int printIntervalFPD(int device, int printType, const char* dateFrom, const char* dateTo);
        """
        self._call('printIntervalFPD', print_type, date_from, date_to)

    def print_interval_fpc(self, print_type: int, number_from: int, number_to: int) -> None:
        """Interval report of the fiscal memory by closure number range (0x53).

        Family notes:
        Printed reports and journals. Each makes the device print with one command and waits for the
        acknowledgement; nothing comes back. Dates, serial numbers, database names and one-character
        codes are passed through (the device defines them); a code given as a text sends its first byte
        (0x00 for an empty text). Dates and serial numbers are converted on a serial link, except in the
        archive exports, which send their texts unchanged. Numbers of printJournalStructZ and
        printJournalStructZ1 go out zero-padded to 4 digits (5 -> 0005).

        C: int printIntervalFPC(int device, int printType, int numberFrom, int numberTo);
        """
        self._call('printIntervalFPC', print_type, number_from, number_to)

    def print_journal_struct_d(self, journal_type: str, date_from: str, date_to: str) -> None:
        """Structured journal by type and date range (0x57; printJournalStructD1: 0x5A).

        Family notes:
        Printed reports and journals. Each makes the device print with one command and waits for the
        acknowledgement; nothing comes back. Dates, serial numbers, database names and one-character
        codes are passed through (the device defines them); a code given as a text sends its first byte
        (0x00 for an empty text). Dates and serial numbers are converted on a serial link, except in the
        archive exports, which send their texts unchanged. Numbers of printJournalStructZ and
        printJournalStructZ1 go out zero-padded to 4 digits (5 -> 0005).

        C: int printJournalStructD(int device, char journalType, const char* dateFrom, const char* dateTo);
        """
        self._call('printJournalStructD', journal_type, date_from, date_to)

    def print_journal_struct_d_str(self, journal_type: str, date_from: str, date_to: str) -> None:
        """Structured journal by type and date range (0x57; printJournalStructD1: 0x5A).

        Family notes:
        Printed reports and journals. Each makes the device print with one command and waits for the
        acknowledgement; nothing comes back. Dates, serial numbers, database names and one-character
        codes are passed through (the device defines them); a code given as a text sends its first byte
        (0x00 for an empty text). Dates and serial numbers are converted on a serial link, except in the
        archive exports, which send their texts unchanged. Numbers of printJournalStructZ and
        printJournalStructZ1 go out zero-padded to 4 digits (5 -> 0005).

        C: int printJournalStructD_str(int device, const char* journalType, const char* dateFrom, const char* dateTo);
        """
        self._call('printJournalStructD_str', journal_type, date_from, date_to)

    def print_journal_struct_d1(self, journal_type: str, date_from: str, date_to: str) -> None:
        """Structured journal by type and date range (0x57; printJournalStructD1: 0x5A).

        Family notes:
        Printed reports and journals. Each makes the device print with one command and waits for the
        acknowledgement; nothing comes back. Dates, serial numbers, database names and one-character
        codes are passed through (the device defines them); a code given as a text sends its first byte
        (0x00 for an empty text). Dates and serial numbers are converted on a serial link, except in the
        archive exports, which send their texts unchanged. Numbers of printJournalStructZ and
        printJournalStructZ1 go out zero-padded to 4 digits (5 -> 0005).

        C: int printJournalStructD1(int device, const char* journalType, const char* dateFrom, const char* dateTo);
        """
        self._call('printJournalStructD1', journal_type, date_from, date_to)

    def print_journal_struct_z(self, number_from: int, number_to: int) -> None:
        """Structured journal by document number range (0x58).

        Family notes:
        Printed reports and journals. Each makes the device print with one command and waits for the
        acknowledgement; nothing comes back. Dates, serial numbers, database names and one-character
        codes are passed through (the device defines them); a code given as a text sends its first byte
        (0x00 for an empty text). Dates and serial numbers are converted on a serial link, except in the
        archive exports, which send their texts unchanged. Numbers of printJournalStructZ and
        printJournalStructZ1 go out zero-padded to 4 digits (5 -> 0005).

        C: int printJournalStructZ(int device, int numberFrom, int numberTo);
        """
        self._call('printJournalStructZ', number_from, number_to)

    def print_journal_struct_z1(self, doc_type: str, number_from: int, number_to: int) -> None:
        """Structured journal by document type and number range (0x5B).

        Family notes:
        Printed reports and journals. Each makes the device print with one command and waits for the
        acknowledgement; nothing comes back. Dates, serial numbers, database names and one-character
        codes are passed through (the device defines them); a code given as a text sends its first byte
        (0x00 for an empty text). Dates and serial numbers are converted on a serial link, except in the
        archive exports, which send their texts unchanged. Numbers of printJournalStructZ and
        printJournalStructZ1 go out zero-padded to 4 digits (5 -> 0005).

        C: int printJournalStructZ1(int device, const char* docType, int numberFrom, int numberTo);
        """
        self._call('printJournalStructZ1', doc_type, number_from, number_to)

    def print_journal_struct_u(self, paragon_sn: str) -> None:
        """The receipt with a serial number (0x59).

        Family notes:
        Printed reports and journals. Each makes the device print with one command and waits for the
        acknowledgement; nothing comes back. Dates, serial numbers, database names and one-character
        codes are passed through (the device defines them); a code given as a text sends its first byte
        (0x00 for an empty text). Dates and serial numbers are converted on a serial link, except in the
        archive exports, which send their texts unchanged. Numbers of printJournalStructZ and
        printJournalStructZ1 go out zero-padded to 4 digits (5 -> 0005).

        C: int printJournalStructU(int device, const char* paragonSn);
        """
        self._call('printJournalStructU', paragon_sn)

    def print_yearly_closure(self, password: str) -> None:
        """The yearly closure (0x52 with the password as its only field; logged as "*****").

        Family notes:
        Printed reports and journals. Each makes the device print with one command and waits for the
        acknowledgement; nothing comes back. Dates, serial numbers, database names and one-character
        codes are passed through (the device defines them); a code given as a text sends its first byte
        (0x00 for an empty text). Dates and serial numbers are converted on a serial link, except in the
        archive exports, which send their texts unchanged. Numbers of printJournalStructZ and
        printJournalStructZ1 go out zero-padded to 4 digits (5 -> 0005).

        C: int printYearlyClosure(int device, const char* password);
        """
        self._call('printYearlyClosure', password)

    def validate_archive_db(self, archive_db_name: str) -> None:
        """Checks an archive database (0x80).

        Family notes:
        Printed reports and journals. Each makes the device print with one command and waits for the
        acknowledgement; nothing comes back. Dates, serial numbers, database names and one-character
        codes are passed through (the device defines them); a code given as a text sends its first byte
        (0x00 for an empty text). Dates and serial numbers are converted on a serial link, except in the
        archive exports, which send their texts unchanged. Numbers of printJournalStructZ and
        printJournalStructZ1 go out zero-padded to 4 digits (5 -> 0005).

        C: int validateArchiveDb(int device, const char* archiveDbName);
        """
        self._call('validateArchiveDb', archive_db_name)

    def print_interval_fpd_archive(
            self,
            print_type: int,
            date_from: str,
            date_to: str,
            journal_type: str,
    ) -> None:
        """Archive printouts: interval report by date (0x81), receipt by serial (0x82), structured
        journal by date (0x83).

        Family notes:
        Printed reports and journals. Each makes the device print with one command and waits for the
        acknowledgement; nothing comes back. Dates, serial numbers, database names and one-character
        codes are passed through (the device defines them); a code given as a text sends its first byte
        (0x00 for an empty text). Dates and serial numbers are converted on a serial link, except in the
        archive exports, which send their texts unchanged. Numbers of printJournalStructZ and
        printJournalStructZ1 go out zero-padded to 4 digits (5 -> 0005).

        C: int printIntervalFPDArchive(int device, int printType, const char* dateFrom, const char* dateTo, const char* journalType);
        """
        self._call('printIntervalFPDArchive', print_type, date_from, date_to, journal_type)

    def print_journal_struct_u_archive(self, paragon_sn: str, journal_type: str) -> None:
        """Archive printouts: interval report by date (0x81), receipt by serial (0x82), structured
        journal by date (0x83).

        Family notes:
        Printed reports and journals. Each makes the device print with one command and waits for the
        acknowledgement; nothing comes back. Dates, serial numbers, database names and one-character
        codes are passed through (the device defines them); a code given as a text sends its first byte
        (0x00 for an empty text). Dates and serial numbers are converted on a serial link, except in the
        archive exports, which send their texts unchanged. Numbers of printJournalStructZ and
        printJournalStructZ1 go out zero-padded to 4 digits (5 -> 0005).

        C: int printJournalStructUArchive(int device, const char* paragonSn, const char* journalType);
        """
        self._call('printJournalStructUArchive', paragon_sn, journal_type)

    def print_journal_struct_d_archive(
            self,
            journal_type: str,
            date_from: str,
            date_to: str,
            archive_db_name: str,
    ) -> None:
        """Archive printouts: interval report by date (0x81), receipt by serial (0x82), structured
        journal by date (0x83).

        Family notes:
        Printed reports and journals. Each makes the device print with one command and waits for the
        acknowledgement; nothing comes back. Dates, serial numbers, database names and one-character
        codes are passed through (the device defines them); a code given as a text sends its first byte
        (0x00 for an empty text). Dates and serial numbers are converted on a serial link, except in the
        archive exports, which send their texts unchanged. Numbers of printJournalStructZ and
        printJournalStructZ1 go out zero-padded to 4 digits (5 -> 0005).

        C: int printJournalStructDArchive(int device, char journalType, const char* dateFrom, const char* dateTo, const char* archiveDbName);
        """
        self._call('printJournalStructDArchive', journal_type, date_from, date_to, archive_db_name)

    def get_journal(self, *, size: Optional[int] = None) -> str:
        """The whole journal, raw copy.

        Family notes:
        Journal retrieval. The answer may span many blocks and hold 0x00 bytes; the library does not
        interpret it (on a serial link it comes back converted to Windows-1250). Queries: the whole
        journal (0x9F), D by type and dates (0x97), D1 the same with ';' between fields (0x9A), Z by
        number range (0x98), Z1 by document type and number range (0x9B), U by receipt serial (0x99).

        Output forms:
        - raw copy (void* buffer): an answer that fits is copied unchanged, nothing else is written
          (an empty answer leaves the buffer untouched); one that does not fit leaves the whole buffer
          0x00 and returns KASOLINK_ERR_BUFFER_TOO_SMALL.
        - spaced copy (char* buffer): the first min(answer, bufferLen) bytes, 0x00 bytes replaced by
          blanks, and a 0x00 after them when the answer is shorter than the buffer (else unterminated).
        - result object: replaced by the answer; spaced result object: the answer with 0x00 shown as
          blanks and one 0x00 appended (length + 1). A failure leaves the object as it was.
        - _tofile, file opened after the answer: the answer is read first; then the file is created or
          truncated and written. A file that cannot be created gives KASOLINK_ERR_LINK after the read; a
          failed read leaves an existing file untouched.
        - file opened before the command (getJournalStructZ1_tofile, saveJournalToFile): created or
          truncated first; when that fails KASOLINK_ERR_LINK is returned and nothing is sent. A failed
          read leaves the file, possibly empty or partly written.
        The buffer and result-object forms hold the answer in memory and refuse one above 16 MiB with
        KASOLINK_ERR_PROTOCOL; the file forms write each block as it arrives (memory stays flat) and
        accept up to 4 GiB. Files hold exactly the answer's bytes.

        size: the buffer's length. This form does not report the answer's length: with size, all
        size bytes come back (0x00 after a shorter answer, as in C); without it the buffer is sized
        by the package and the 0x00 bytes at the end are dropped. The result-object and file forms
        give the answer exactly.

        C: int getJournal(int device, void* buffer, int bufferLen);
        """
        return self._call('getJournal', size=size)

    def get_journal_str_count(self) -> str:
        """As getJournal; stores the answer's length in count, also when the buffer was too small.

        Family notes:
        Journal retrieval. The answer may span many blocks and hold 0x00 bytes; the library does not
        interpret it (on a serial link it comes back converted to Windows-1250). Queries: the whole
        journal (0x9F), D by type and dates (0x97), D1 the same with ';' between fields (0x9A), Z by
        number range (0x98), Z1 by document type and number range (0x9B), U by receipt serial (0x99).

        Output forms:
        - raw copy (void* buffer): an answer that fits is copied unchanged, nothing else is written
          (an empty answer leaves the buffer untouched); one that does not fit leaves the whole buffer
          0x00 and returns KASOLINK_ERR_BUFFER_TOO_SMALL.
        - spaced copy (char* buffer): the first min(answer, bufferLen) bytes, 0x00 bytes replaced by
          blanks, and a 0x00 after them when the answer is shorter than the buffer (else unterminated).
        - result object: replaced by the answer; spaced result object: the answer with 0x00 shown as
          blanks and one 0x00 appended (length + 1). A failure leaves the object as it was.
        - _tofile, file opened after the answer: the answer is read first; then the file is created or
          truncated and written. A file that cannot be created gives KASOLINK_ERR_LINK after the read; a
          failed read leaves an existing file untouched.
        - file opened before the command (getJournalStructZ1_tofile, saveJournalToFile): created or
          truncated first; when that fails KASOLINK_ERR_LINK is returned and nothing is sent. A failed
          read leaves the file, possibly empty or partly written.
        The buffer and result-object forms hold the answer in memory and refuse one above 16 MiB with
        KASOLINK_ERR_PROTOCOL; the file forms write each block as it arrives (memory stays flat) and
        accept up to 4 GiB. Files hold exactly the answer's bytes.

        C: int getJournal_str_count(int device, void* buffer, int bufferLen, int* count);
        """
        return self._call('getJournal_str_count')

    def get_journal_result_object(self) -> str:
        """Reads the whole journal (0x9F, no fields) into result, replacing its content (0x00 bytes
        kept). The call-log line is written after success and carries the answer; a failure writes no
        line and leaves result as it was.

        Family notes:
        Journal retrieval. The answer may span many blocks and hold 0x00 bytes; the library does not
        interpret it (on a serial link it comes back converted to Windows-1250). Queries: the whole
        journal (0x9F), D by type and dates (0x97), D1 the same with ';' between fields (0x9A), Z by
        number range (0x98), Z1 by document type and number range (0x9B), U by receipt serial (0x99).

        Output forms:
        - raw copy (void* buffer): an answer that fits is copied unchanged, nothing else is written
          (an empty answer leaves the buffer untouched); one that does not fit leaves the whole buffer
          0x00 and returns KASOLINK_ERR_BUFFER_TOO_SMALL.
        - spaced copy (char* buffer): the first min(answer, bufferLen) bytes, 0x00 bytes replaced by
          blanks, and a 0x00 after them when the answer is shorter than the buffer (else unterminated).
        - result object: replaced by the answer; spaced result object: the answer with 0x00 shown as
          blanks and one 0x00 appended (length + 1). A failure leaves the object as it was.
        - _tofile, file opened after the answer: the answer is read first; then the file is created or
          truncated and written. A file that cannot be created gives KASOLINK_ERR_LINK after the read; a
          failed read leaves an existing file untouched.
        - file opened before the command (getJournalStructZ1_tofile, saveJournalToFile): created or
          truncated first; when that fails KASOLINK_ERR_LINK is returned and nothing is sent. A failed
          read leaves the file, possibly empty or partly written.
        The buffer and result-object forms hold the answer in memory and refuse one above 16 MiB with
        KASOLINK_ERR_PROTOCOL; the file forms write each block as it arrives (memory stays flat) and
        accept up to 4 GiB. Files hold exactly the answer's bytes.

        C: int getJournal_ResultObject(int device, ResultObject* result);
        """
        return self._call('getJournal_ResultObject')

    def get_journal_str_tofile(self, file_name: StrPath) -> None:
        """The whole journal to a file opened after the answer.

        Family notes:
        Journal retrieval. The answer may span many blocks and hold 0x00 bytes; the library does not
        interpret it (on a serial link it comes back converted to Windows-1250). Queries: the whole
        journal (0x9F), D by type and dates (0x97), D1 the same with ';' between fields (0x9A), Z by
        number range (0x98), Z1 by document type and number range (0x9B), U by receipt serial (0x99).

        Output forms:
        - raw copy (void* buffer): an answer that fits is copied unchanged, nothing else is written
          (an empty answer leaves the buffer untouched); one that does not fit leaves the whole buffer
          0x00 and returns KASOLINK_ERR_BUFFER_TOO_SMALL.
        - spaced copy (char* buffer): the first min(answer, bufferLen) bytes, 0x00 bytes replaced by
          blanks, and a 0x00 after them when the answer is shorter than the buffer (else unterminated).
        - result object: replaced by the answer; spaced result object: the answer with 0x00 shown as
          blanks and one 0x00 appended (length + 1). A failure leaves the object as it was.
        - _tofile, file opened after the answer: the answer is read first; then the file is created or
          truncated and written. A file that cannot be created gives KASOLINK_ERR_LINK after the read; a
          failed read leaves an existing file untouched.
        - file opened before the command (getJournalStructZ1_tofile, saveJournalToFile): created or
          truncated first; when that fails KASOLINK_ERR_LINK is returned and nothing is sent. A failed
          read leaves the file, possibly empty or partly written.
        The buffer and result-object forms hold the answer in memory and refuse one above 16 MiB with
        KASOLINK_ERR_PROTOCOL; the file forms write each block as it arrives (memory stays flat) and
        accept up to 4 GiB. Files hold exactly the answer's bytes.

        C: int getJournal_str_tofile(int device, const char* fileName);
        """
        self._call('getJournal_str_tofile', file_name)

    def get_journal_struct_d(self, journal_type: str, date_from: str, date_to: str) -> str:
        """D: spaced copy, spaced result object, file opened after the answer. The _str forms (and
        getJournalStructD1_tofile) log journalType as the text passed; only its first byte is sent.

        Family notes:
        Journal retrieval. The answer may span many blocks and hold 0x00 bytes; the library does not
        interpret it (on a serial link it comes back converted to Windows-1250). Queries: the whole
        journal (0x9F), D by type and dates (0x97), D1 the same with ';' between fields (0x9A), Z by
        number range (0x98), Z1 by document type and number range (0x9B), U by receipt serial (0x99).

        Output forms:
        - raw copy (void* buffer): an answer that fits is copied unchanged, nothing else is written
          (an empty answer leaves the buffer untouched); one that does not fit leaves the whole buffer
          0x00 and returns KASOLINK_ERR_BUFFER_TOO_SMALL.
        - spaced copy (char* buffer): the first min(answer, bufferLen) bytes, 0x00 bytes replaced by
          blanks, and a 0x00 after them when the answer is shorter than the buffer (else unterminated).
        - result object: replaced by the answer; spaced result object: the answer with 0x00 shown as
          blanks and one 0x00 appended (length + 1). A failure leaves the object as it was.
        - _tofile, file opened after the answer: the answer is read first; then the file is created or
          truncated and written. A file that cannot be created gives KASOLINK_ERR_LINK after the read; a
          failed read leaves an existing file untouched.
        - file opened before the command (getJournalStructZ1_tofile, saveJournalToFile): created or
          truncated first; when that fails KASOLINK_ERR_LINK is returned and nothing is sent. A failed
          read leaves the file, possibly empty or partly written.
        The buffer and result-object forms hold the answer in memory and refuse one above 16 MiB with
        KASOLINK_ERR_PROTOCOL; the file forms write each block as it arrives (memory stays flat) and
        accept up to 4 GiB. Files hold exactly the answer's bytes.

        C: int getJournalStructD(int device, char journalType, const char* dateFrom, const char* dateTo, char* buffer, int bufferLen);
        """
        return self._call('getJournalStructD', journal_type, date_from, date_to)

    def get_journal_struct_d_str(self, journal_type: str, date_from: str, date_to: str) -> str:
        """D: spaced copy, spaced result object, file opened after the answer. The _str forms (and
        getJournalStructD1_tofile) log journalType as the text passed; only its first byte is sent.

        Family notes:
        Journal retrieval. The answer may span many blocks and hold 0x00 bytes; the library does not
        interpret it (on a serial link it comes back converted to Windows-1250). Queries: the whole
        journal (0x9F), D by type and dates (0x97), D1 the same with ';' between fields (0x9A), Z by
        number range (0x98), Z1 by document type and number range (0x9B), U by receipt serial (0x99).

        Output forms:
        - raw copy (void* buffer): an answer that fits is copied unchanged, nothing else is written
          (an empty answer leaves the buffer untouched); one that does not fit leaves the whole buffer
          0x00 and returns KASOLINK_ERR_BUFFER_TOO_SMALL.
        - spaced copy (char* buffer): the first min(answer, bufferLen) bytes, 0x00 bytes replaced by
          blanks, and a 0x00 after them when the answer is shorter than the buffer (else unterminated).
        - result object: replaced by the answer; spaced result object: the answer with 0x00 shown as
          blanks and one 0x00 appended (length + 1). A failure leaves the object as it was.
        - _tofile, file opened after the answer: the answer is read first; then the file is created or
          truncated and written. A file that cannot be created gives KASOLINK_ERR_LINK after the read; a
          failed read leaves an existing file untouched.
        - file opened before the command (getJournalStructZ1_tofile, saveJournalToFile): created or
          truncated first; when that fails KASOLINK_ERR_LINK is returned and nothing is sent. A failed
          read leaves the file, possibly empty or partly written.
        The buffer and result-object forms hold the answer in memory and refuse one above 16 MiB with
        KASOLINK_ERR_PROTOCOL; the file forms write each block as it arrives (memory stays flat) and
        accept up to 4 GiB. Files hold exactly the answer's bytes.

        C: int getJournalStructD_str(int device, const char* journalType, const char* dateFrom, const char* dateTo, char* buffer, int bufferLen);
        """
        return self._call('getJournalStructD_str', journal_type, date_from, date_to)

    def get_journal_struct_d_result_object(
            self,
            journal_type: str,
            date_from: str,
            date_to: str,
    ) -> str:
        """D: spaced copy, spaced result object, file opened after the answer. The _str forms (and
        getJournalStructD1_tofile) log journalType as the text passed; only its first byte is sent.

        Family notes:
        Journal retrieval. The answer may span many blocks and hold 0x00 bytes; the library does not
        interpret it (on a serial link it comes back converted to Windows-1250). Queries: the whole
        journal (0x9F), D by type and dates (0x97), D1 the same with ';' between fields (0x9A), Z by
        number range (0x98), Z1 by document type and number range (0x9B), U by receipt serial (0x99).

        Output forms:
        - raw copy (void* buffer): an answer that fits is copied unchanged, nothing else is written
          (an empty answer leaves the buffer untouched); one that does not fit leaves the whole buffer
          0x00 and returns KASOLINK_ERR_BUFFER_TOO_SMALL.
        - spaced copy (char* buffer): the first min(answer, bufferLen) bytes, 0x00 bytes replaced by
          blanks, and a 0x00 after them when the answer is shorter than the buffer (else unterminated).
        - result object: replaced by the answer; spaced result object: the answer with 0x00 shown as
          blanks and one 0x00 appended (length + 1). A failure leaves the object as it was.
        - _tofile, file opened after the answer: the answer is read first; then the file is created or
          truncated and written. A file that cannot be created gives KASOLINK_ERR_LINK after the read; a
          failed read leaves an existing file untouched.
        - file opened before the command (getJournalStructZ1_tofile, saveJournalToFile): created or
          truncated first; when that fails KASOLINK_ERR_LINK is returned and nothing is sent. A failed
          read leaves the file, possibly empty or partly written.
        The buffer and result-object forms hold the answer in memory and refuse one above 16 MiB with
        KASOLINK_ERR_PROTOCOL; the file forms write each block as it arrives (memory stays flat) and
        accept up to 4 GiB. Files hold exactly the answer's bytes.

        C: int getJournalStructD_ResultObject(int device, char journalType, const char* dateFrom, const char* dateTo, ResultObject* result);
        """
        return self._call('getJournalStructD_ResultObject', journal_type, date_from, date_to)

    def get_journal_struct_d_str_result_object(
            self,
            journal_type: str,
            date_from: str,
            date_to: str,
    ) -> str:
        """D: spaced copy, spaced result object, file opened after the answer. The _str forms (and
        getJournalStructD1_tofile) log journalType as the text passed; only its first byte is sent.

        Family notes:
        Journal retrieval. The answer may span many blocks and hold 0x00 bytes; the library does not
        interpret it (on a serial link it comes back converted to Windows-1250). Queries: the whole
        journal (0x9F), D by type and dates (0x97), D1 the same with ';' between fields (0x9A), Z by
        number range (0x98), Z1 by document type and number range (0x9B), U by receipt serial (0x99).

        Output forms:
        - raw copy (void* buffer): an answer that fits is copied unchanged, nothing else is written
          (an empty answer leaves the buffer untouched); one that does not fit leaves the whole buffer
          0x00 and returns KASOLINK_ERR_BUFFER_TOO_SMALL.
        - spaced copy (char* buffer): the first min(answer, bufferLen) bytes, 0x00 bytes replaced by
          blanks, and a 0x00 after them when the answer is shorter than the buffer (else unterminated).
        - result object: replaced by the answer; spaced result object: the answer with 0x00 shown as
          blanks and one 0x00 appended (length + 1). A failure leaves the object as it was.
        - _tofile, file opened after the answer: the answer is read first; then the file is created or
          truncated and written. A file that cannot be created gives KASOLINK_ERR_LINK after the read; a
          failed read leaves an existing file untouched.
        - file opened before the command (getJournalStructZ1_tofile, saveJournalToFile): created or
          truncated first; when that fails KASOLINK_ERR_LINK is returned and nothing is sent. A failed
          read leaves the file, possibly empty or partly written.
        The buffer and result-object forms hold the answer in memory and refuse one above 16 MiB with
        KASOLINK_ERR_PROTOCOL; the file forms write each block as it arrives (memory stays flat) and
        accept up to 4 GiB. Files hold exactly the answer's bytes.

        C: int getJournalStructD_Str_ResultObject(int device, const char* journalType, const char* dateFrom, const char* dateTo, ResultObject* result);
        """
        return self._call('getJournalStructD_Str_ResultObject', journal_type, date_from, date_to)

    def get_journal_struct_d_str_tofile(
            self,
            journal_type: str,
            date_from: str,
            date_to: str,
            file_name: StrPath,
    ) -> None:
        """D: spaced copy, spaced result object, file opened after the answer. The _str forms (and
        getJournalStructD1_tofile) log journalType as the text passed; only its first byte is sent.

        Family notes:
        Journal retrieval. The answer may span many blocks and hold 0x00 bytes; the library does not
        interpret it (on a serial link it comes back converted to Windows-1250). Queries: the whole
        journal (0x9F), D by type and dates (0x97), D1 the same with ';' between fields (0x9A), Z by
        number range (0x98), Z1 by document type and number range (0x9B), U by receipt serial (0x99).

        Output forms:
        - raw copy (void* buffer): an answer that fits is copied unchanged, nothing else is written
          (an empty answer leaves the buffer untouched); one that does not fit leaves the whole buffer
          0x00 and returns KASOLINK_ERR_BUFFER_TOO_SMALL.
        - spaced copy (char* buffer): the first min(answer, bufferLen) bytes, 0x00 bytes replaced by
          blanks, and a 0x00 after them when the answer is shorter than the buffer (else unterminated).
        - result object: replaced by the answer; spaced result object: the answer with 0x00 shown as
          blanks and one 0x00 appended (length + 1). A failure leaves the object as it was.
        - _tofile, file opened after the answer: the answer is read first; then the file is created or
          truncated and written. A file that cannot be created gives KASOLINK_ERR_LINK after the read; a
          failed read leaves an existing file untouched.
        - file opened before the command (getJournalStructZ1_tofile, saveJournalToFile): created or
          truncated first; when that fails KASOLINK_ERR_LINK is returned and nothing is sent. A failed
          read leaves the file, possibly empty or partly written.
        The buffer and result-object forms hold the answer in memory and refuse one above 16 MiB with
        KASOLINK_ERR_PROTOCOL; the file forms write each block as it arrives (memory stays flat) and
        accept up to 4 GiB. Files hold exactly the answer's bytes.

        C: int getJournalStructD_str_tofile(int device, const char* journalType, const char* dateFrom, const char* dateTo, const char* fileName);
        """
        self._call('getJournalStructD_str_tofile', journal_type, date_from, date_to, file_name)

    def get_journal_struct_d1(
            self,
            journal_type: str,
            date_from: str,
            date_to: str,
            *,
            size: Optional[int] = None,
    ) -> str:
        """D1: raw copy, result object; getJournalStructD1_tofile sends the D query (0x97).

        Family notes:
        Journal retrieval. The answer may span many blocks and hold 0x00 bytes; the library does not
        interpret it (on a serial link it comes back converted to Windows-1250). Queries: the whole
        journal (0x9F), D by type and dates (0x97), D1 the same with ';' between fields (0x9A), Z by
        number range (0x98), Z1 by document type and number range (0x9B), U by receipt serial (0x99).

        Output forms:
        - raw copy (void* buffer): an answer that fits is copied unchanged, nothing else is written
          (an empty answer leaves the buffer untouched); one that does not fit leaves the whole buffer
          0x00 and returns KASOLINK_ERR_BUFFER_TOO_SMALL.
        - spaced copy (char* buffer): the first min(answer, bufferLen) bytes, 0x00 bytes replaced by
          blanks, and a 0x00 after them when the answer is shorter than the buffer (else unterminated).
        - result object: replaced by the answer; spaced result object: the answer with 0x00 shown as
          blanks and one 0x00 appended (length + 1). A failure leaves the object as it was.
        - _tofile, file opened after the answer: the answer is read first; then the file is created or
          truncated and written. A file that cannot be created gives KASOLINK_ERR_LINK after the read; a
          failed read leaves an existing file untouched.
        - file opened before the command (getJournalStructZ1_tofile, saveJournalToFile): created or
          truncated first; when that fails KASOLINK_ERR_LINK is returned and nothing is sent. A failed
          read leaves the file, possibly empty or partly written.
        The buffer and result-object forms hold the answer in memory and refuse one above 16 MiB with
        KASOLINK_ERR_PROTOCOL; the file forms write each block as it arrives (memory stays flat) and
        accept up to 4 GiB. Files hold exactly the answer's bytes.

        size: the buffer's length. This form does not report the answer's length: with size, all
        size bytes come back (0x00 after a shorter answer, as in C); without it the buffer is sized
        by the package and the 0x00 bytes at the end are dropped. The result-object and file forms
        give the answer exactly.

        C: int getJournalStructD1(int device, const char* journalType, const char* dateFrom, const char* dateTo, void* buffer, int bufferLen);
        """
        return self._call('getJournalStructD1', journal_type, date_from, date_to, size=size)

    def get_journal_struct_d1_result_object(
            self,
            journal_type: str,
            date_from: str,
            date_to: str,
    ) -> str:
        """D1: raw copy, result object; getJournalStructD1_tofile sends the D query (0x97).

        Family notes:
        Journal retrieval. The answer may span many blocks and hold 0x00 bytes; the library does not
        interpret it (on a serial link it comes back converted to Windows-1250). Queries: the whole
        journal (0x9F), D by type and dates (0x97), D1 the same with ';' between fields (0x9A), Z by
        number range (0x98), Z1 by document type and number range (0x9B), U by receipt serial (0x99).

        Output forms:
        - raw copy (void* buffer): an answer that fits is copied unchanged, nothing else is written
          (an empty answer leaves the buffer untouched); one that does not fit leaves the whole buffer
          0x00 and returns KASOLINK_ERR_BUFFER_TOO_SMALL.
        - spaced copy (char* buffer): the first min(answer, bufferLen) bytes, 0x00 bytes replaced by
          blanks, and a 0x00 after them when the answer is shorter than the buffer (else unterminated).
        - result object: replaced by the answer; spaced result object: the answer with 0x00 shown as
          blanks and one 0x00 appended (length + 1). A failure leaves the object as it was.
        - _tofile, file opened after the answer: the answer is read first; then the file is created or
          truncated and written. A file that cannot be created gives KASOLINK_ERR_LINK after the read; a
          failed read leaves an existing file untouched.
        - file opened before the command (getJournalStructZ1_tofile, saveJournalToFile): created or
          truncated first; when that fails KASOLINK_ERR_LINK is returned and nothing is sent. A failed
          read leaves the file, possibly empty or partly written.
        The buffer and result-object forms hold the answer in memory and refuse one above 16 MiB with
        KASOLINK_ERR_PROTOCOL; the file forms write each block as it arrives (memory stays flat) and
        accept up to 4 GiB. Files hold exactly the answer's bytes.

        C: int getJournalStructD1_ResultObject(int device, const char* journalType, const char* dateFrom, const char* dateTo, ResultObject* result);
        """
        return self._call('getJournalStructD1_ResultObject', journal_type, date_from, date_to)

    def get_journal_struct_d1_tofile(
            self,
            journal_type: str,
            date_from: str,
            date_to: str,
            file_name: StrPath,
    ) -> None:
        """D1: raw copy, result object; getJournalStructD1_tofile sends the D query (0x97).

        Family notes:
        Journal retrieval. The answer may span many blocks and hold 0x00 bytes; the library does not
        interpret it (on a serial link it comes back converted to Windows-1250). Queries: the whole
        journal (0x9F), D by type and dates (0x97), D1 the same with ';' between fields (0x9A), Z by
        number range (0x98), Z1 by document type and number range (0x9B), U by receipt serial (0x99).

        Output forms:
        - raw copy (void* buffer): an answer that fits is copied unchanged, nothing else is written
          (an empty answer leaves the buffer untouched); one that does not fit leaves the whole buffer
          0x00 and returns KASOLINK_ERR_BUFFER_TOO_SMALL.
        - spaced copy (char* buffer): the first min(answer, bufferLen) bytes, 0x00 bytes replaced by
          blanks, and a 0x00 after them when the answer is shorter than the buffer (else unterminated).
        - result object: replaced by the answer; spaced result object: the answer with 0x00 shown as
          blanks and one 0x00 appended (length + 1). A failure leaves the object as it was.
        - _tofile, file opened after the answer: the answer is read first; then the file is created or
          truncated and written. A file that cannot be created gives KASOLINK_ERR_LINK after the read; a
          failed read leaves an existing file untouched.
        - file opened before the command (getJournalStructZ1_tofile, saveJournalToFile): created or
          truncated first; when that fails KASOLINK_ERR_LINK is returned and nothing is sent. A failed
          read leaves the file, possibly empty or partly written.
        The buffer and result-object forms hold the answer in memory and refuse one above 16 MiB with
        KASOLINK_ERR_PROTOCOL; the file forms write each block as it arrives (memory stays flat) and
        accept up to 4 GiB. Files hold exactly the answer's bytes.

        C: int getJournalStructD1_tofile(int device, const char* journalType, const char* dateFrom, const char* dateTo, const char* fileName);
        """
        self._call('getJournalStructD1_tofile', journal_type, date_from, date_to, file_name)

    def get_journal_struct_z(
            self,
            number_from: int,
            number_to: int,
            *,
            size: Optional[int] = None,
    ) -> str:
        """Z: raw copy, result object, file opened after the answer.

        Family notes:
        Journal retrieval. The answer may span many blocks and hold 0x00 bytes; the library does not
        interpret it (on a serial link it comes back converted to Windows-1250). Queries: the whole
        journal (0x9F), D by type and dates (0x97), D1 the same with ';' between fields (0x9A), Z by
        number range (0x98), Z1 by document type and number range (0x9B), U by receipt serial (0x99).

        Output forms:
        - raw copy (void* buffer): an answer that fits is copied unchanged, nothing else is written
          (an empty answer leaves the buffer untouched); one that does not fit leaves the whole buffer
          0x00 and returns KASOLINK_ERR_BUFFER_TOO_SMALL.
        - spaced copy (char* buffer): the first min(answer, bufferLen) bytes, 0x00 bytes replaced by
          blanks, and a 0x00 after them when the answer is shorter than the buffer (else unterminated).
        - result object: replaced by the answer; spaced result object: the answer with 0x00 shown as
          blanks and one 0x00 appended (length + 1). A failure leaves the object as it was.
        - _tofile, file opened after the answer: the answer is read first; then the file is created or
          truncated and written. A file that cannot be created gives KASOLINK_ERR_LINK after the read; a
          failed read leaves an existing file untouched.
        - file opened before the command (getJournalStructZ1_tofile, saveJournalToFile): created or
          truncated first; when that fails KASOLINK_ERR_LINK is returned and nothing is sent. A failed
          read leaves the file, possibly empty or partly written.
        The buffer and result-object forms hold the answer in memory and refuse one above 16 MiB with
        KASOLINK_ERR_PROTOCOL; the file forms write each block as it arrives (memory stays flat) and
        accept up to 4 GiB. Files hold exactly the answer's bytes.

        size: the buffer's length. This form does not report the answer's length: with size, all
        size bytes come back (0x00 after a shorter answer, as in C); without it the buffer is sized
        by the package and the 0x00 bytes at the end are dropped. The result-object and file forms
        give the answer exactly.

        C: int getJournalStructZ(int device, int numberFrom, int numberTo, void* buffer, int bufferLen);
        """
        return self._call('getJournalStructZ', number_from, number_to, size=size)

    def get_journal_struct_z_result_object(self, number_from: int, number_to: int) -> str:
        """Z: raw copy, result object, file opened after the answer.

        Family notes:
        Journal retrieval. The answer may span many blocks and hold 0x00 bytes; the library does not
        interpret it (on a serial link it comes back converted to Windows-1250). Queries: the whole
        journal (0x9F), D by type and dates (0x97), D1 the same with ';' between fields (0x9A), Z by
        number range (0x98), Z1 by document type and number range (0x9B), U by receipt serial (0x99).

        Output forms:
        - raw copy (void* buffer): an answer that fits is copied unchanged, nothing else is written
          (an empty answer leaves the buffer untouched); one that does not fit leaves the whole buffer
          0x00 and returns KASOLINK_ERR_BUFFER_TOO_SMALL.
        - spaced copy (char* buffer): the first min(answer, bufferLen) bytes, 0x00 bytes replaced by
          blanks, and a 0x00 after them when the answer is shorter than the buffer (else unterminated).
        - result object: replaced by the answer; spaced result object: the answer with 0x00 shown as
          blanks and one 0x00 appended (length + 1). A failure leaves the object as it was.
        - _tofile, file opened after the answer: the answer is read first; then the file is created or
          truncated and written. A file that cannot be created gives KASOLINK_ERR_LINK after the read; a
          failed read leaves an existing file untouched.
        - file opened before the command (getJournalStructZ1_tofile, saveJournalToFile): created or
          truncated first; when that fails KASOLINK_ERR_LINK is returned and nothing is sent. A failed
          read leaves the file, possibly empty or partly written.
        The buffer and result-object forms hold the answer in memory and refuse one above 16 MiB with
        KASOLINK_ERR_PROTOCOL; the file forms write each block as it arrives (memory stays flat) and
        accept up to 4 GiB. Files hold exactly the answer's bytes.

        C: int getJournalStructZ_ResultObject(int device, int numberFrom, int numberTo, ResultObject* result);
        """
        return self._call('getJournalStructZ_ResultObject', number_from, number_to)

    def get_journal_struct_z_tofile(
            self,
            number_from: int,
            number_to: int,
            file_name: StrPath,
    ) -> None:
        """Z: raw copy, result object, file opened after the answer.

        Family notes:
        Journal retrieval. The answer may span many blocks and hold 0x00 bytes; the library does not
        interpret it (on a serial link it comes back converted to Windows-1250). Queries: the whole
        journal (0x9F), D by type and dates (0x97), D1 the same with ';' between fields (0x9A), Z by
        number range (0x98), Z1 by document type and number range (0x9B), U by receipt serial (0x99).

        Output forms:
        - raw copy (void* buffer): an answer that fits is copied unchanged, nothing else is written
          (an empty answer leaves the buffer untouched); one that does not fit leaves the whole buffer
          0x00 and returns KASOLINK_ERR_BUFFER_TOO_SMALL.
        - spaced copy (char* buffer): the first min(answer, bufferLen) bytes, 0x00 bytes replaced by
          blanks, and a 0x00 after them when the answer is shorter than the buffer (else unterminated).
        - result object: replaced by the answer; spaced result object: the answer with 0x00 shown as
          blanks and one 0x00 appended (length + 1). A failure leaves the object as it was.
        - _tofile, file opened after the answer: the answer is read first; then the file is created or
          truncated and written. A file that cannot be created gives KASOLINK_ERR_LINK after the read; a
          failed read leaves an existing file untouched.
        - file opened before the command (getJournalStructZ1_tofile, saveJournalToFile): created or
          truncated first; when that fails KASOLINK_ERR_LINK is returned and nothing is sent. A failed
          read leaves the file, possibly empty or partly written.
        The buffer and result-object forms hold the answer in memory and refuse one above 16 MiB with
        KASOLINK_ERR_PROTOCOL; the file forms write each block as it arrives (memory stays flat) and
        accept up to 4 GiB. Files hold exactly the answer's bytes.

        C: int getJournalStructZ_tofile(int device, int numberFrom, int numberTo, const char* fileName);
        """
        self._call('getJournalStructZ_tofile', number_from, number_to, file_name)

    def get_journal_struct_z1(
            self,
            doc_type: str,
            number_from: int,
            number_to: int,
            *,
            size: Optional[int] = None,
    ) -> str:
        """Z1: raw copy, result object, file opened before the command. A failure of the _tofile form is
        logged as "getJournalStructZ1_tofile exception <code>Torvo error <code>".

        Family notes:
        Journal retrieval. The answer may span many blocks and hold 0x00 bytes; the library does not
        interpret it (on a serial link it comes back converted to Windows-1250). Queries: the whole
        journal (0x9F), D by type and dates (0x97), D1 the same with ';' between fields (0x9A), Z by
        number range (0x98), Z1 by document type and number range (0x9B), U by receipt serial (0x99).

        Output forms:
        - raw copy (void* buffer): an answer that fits is copied unchanged, nothing else is written
          (an empty answer leaves the buffer untouched); one that does not fit leaves the whole buffer
          0x00 and returns KASOLINK_ERR_BUFFER_TOO_SMALL.
        - spaced copy (char* buffer): the first min(answer, bufferLen) bytes, 0x00 bytes replaced by
          blanks, and a 0x00 after them when the answer is shorter than the buffer (else unterminated).
        - result object: replaced by the answer; spaced result object: the answer with 0x00 shown as
          blanks and one 0x00 appended (length + 1). A failure leaves the object as it was.
        - _tofile, file opened after the answer: the answer is read first; then the file is created or
          truncated and written. A file that cannot be created gives KASOLINK_ERR_LINK after the read; a
          failed read leaves an existing file untouched.
        - file opened before the command (getJournalStructZ1_tofile, saveJournalToFile): created or
          truncated first; when that fails KASOLINK_ERR_LINK is returned and nothing is sent. A failed
          read leaves the file, possibly empty or partly written.
        The buffer and result-object forms hold the answer in memory and refuse one above 16 MiB with
        KASOLINK_ERR_PROTOCOL; the file forms write each block as it arrives (memory stays flat) and
        accept up to 4 GiB. Files hold exactly the answer's bytes.

        size: the buffer's length. This form does not report the answer's length: with size, all
        size bytes come back (0x00 after a shorter answer, as in C); without it the buffer is sized
        by the package and the 0x00 bytes at the end are dropped. The result-object and file forms
        give the answer exactly.

        C: int getJournalStructZ1(int device, const char* docType, int numberFrom, int numberTo, void* buffer, int bufferLen);
        """
        return self._call('getJournalStructZ1', doc_type, number_from, number_to, size=size)

    def get_journal_struct_z1_result_object(
            self,
            doc_type: str,
            number_from: int,
            number_to: int,
    ) -> str:
        """Z1: raw copy, result object, file opened before the command. A failure of the _tofile form is
        logged as "getJournalStructZ1_tofile exception <code>Torvo error <code>".

        Family notes:
        Journal retrieval. The answer may span many blocks and hold 0x00 bytes; the library does not
        interpret it (on a serial link it comes back converted to Windows-1250). Queries: the whole
        journal (0x9F), D by type and dates (0x97), D1 the same with ';' between fields (0x9A), Z by
        number range (0x98), Z1 by document type and number range (0x9B), U by receipt serial (0x99).

        Output forms:
        - raw copy (void* buffer): an answer that fits is copied unchanged, nothing else is written
          (an empty answer leaves the buffer untouched); one that does not fit leaves the whole buffer
          0x00 and returns KASOLINK_ERR_BUFFER_TOO_SMALL.
        - spaced copy (char* buffer): the first min(answer, bufferLen) bytes, 0x00 bytes replaced by
          blanks, and a 0x00 after them when the answer is shorter than the buffer (else unterminated).
        - result object: replaced by the answer; spaced result object: the answer with 0x00 shown as
          blanks and one 0x00 appended (length + 1). A failure leaves the object as it was.
        - _tofile, file opened after the answer: the answer is read first; then the file is created or
          truncated and written. A file that cannot be created gives KASOLINK_ERR_LINK after the read; a
          failed read leaves an existing file untouched.
        - file opened before the command (getJournalStructZ1_tofile, saveJournalToFile): created or
          truncated first; when that fails KASOLINK_ERR_LINK is returned and nothing is sent. A failed
          read leaves the file, possibly empty or partly written.
        The buffer and result-object forms hold the answer in memory and refuse one above 16 MiB with
        KASOLINK_ERR_PROTOCOL; the file forms write each block as it arrives (memory stays flat) and
        accept up to 4 GiB. Files hold exactly the answer's bytes.

        C: int getJournalStructZ1_ResultObject(int device, const char* docType, int numberFrom, int numberTo, ResultObject* result);
        """
        return self._call('getJournalStructZ1_ResultObject', doc_type, number_from, number_to)

    def get_journal_struct_z1_tofile(
            self,
            doc_type: str,
            number_from: int,
            number_to: int,
            file_name: StrPath,
    ) -> None:
        """Z1: raw copy, result object, file opened before the command. A failure of the _tofile form is
        logged as "getJournalStructZ1_tofile exception <code>Torvo error <code>".

        Family notes:
        Journal retrieval. The answer may span many blocks and hold 0x00 bytes; the library does not
        interpret it (on a serial link it comes back converted to Windows-1250). Queries: the whole
        journal (0x9F), D by type and dates (0x97), D1 the same with ';' between fields (0x9A), Z by
        number range (0x98), Z1 by document type and number range (0x9B), U by receipt serial (0x99).

        Output forms:
        - raw copy (void* buffer): an answer that fits is copied unchanged, nothing else is written
          (an empty answer leaves the buffer untouched); one that does not fit leaves the whole buffer
          0x00 and returns KASOLINK_ERR_BUFFER_TOO_SMALL.
        - spaced copy (char* buffer): the first min(answer, bufferLen) bytes, 0x00 bytes replaced by
          blanks, and a 0x00 after them when the answer is shorter than the buffer (else unterminated).
        - result object: replaced by the answer; spaced result object: the answer with 0x00 shown as
          blanks and one 0x00 appended (length + 1). A failure leaves the object as it was.
        - _tofile, file opened after the answer: the answer is read first; then the file is created or
          truncated and written. A file that cannot be created gives KASOLINK_ERR_LINK after the read; a
          failed read leaves an existing file untouched.
        - file opened before the command (getJournalStructZ1_tofile, saveJournalToFile): created or
          truncated first; when that fails KASOLINK_ERR_LINK is returned and nothing is sent. A failed
          read leaves the file, possibly empty or partly written.
        The buffer and result-object forms hold the answer in memory and refuse one above 16 MiB with
        KASOLINK_ERR_PROTOCOL; the file forms write each block as it arrives (memory stays flat) and
        accept up to 4 GiB. Files hold exactly the answer's bytes.

        C: int getJournalStructZ1_tofile(int device, const char* docType, int numberFrom, int numberTo, const char* fileName);
        """
        self._call('getJournalStructZ1_tofile', doc_type, number_from, number_to, file_name)

    def get_journal_struct_u(self, paragon_sn: str, *, size: Optional[int] = None) -> str:
        """U: raw copy, result object, file opened after the answer.

        Family notes:
        Journal retrieval. The answer may span many blocks and hold 0x00 bytes; the library does not
        interpret it (on a serial link it comes back converted to Windows-1250). Queries: the whole
        journal (0x9F), D by type and dates (0x97), D1 the same with ';' between fields (0x9A), Z by
        number range (0x98), Z1 by document type and number range (0x9B), U by receipt serial (0x99).

        Output forms:
        - raw copy (void* buffer): an answer that fits is copied unchanged, nothing else is written
          (an empty answer leaves the buffer untouched); one that does not fit leaves the whole buffer
          0x00 and returns KASOLINK_ERR_BUFFER_TOO_SMALL.
        - spaced copy (char* buffer): the first min(answer, bufferLen) bytes, 0x00 bytes replaced by
          blanks, and a 0x00 after them when the answer is shorter than the buffer (else unterminated).
        - result object: replaced by the answer; spaced result object: the answer with 0x00 shown as
          blanks and one 0x00 appended (length + 1). A failure leaves the object as it was.
        - _tofile, file opened after the answer: the answer is read first; then the file is created or
          truncated and written. A file that cannot be created gives KASOLINK_ERR_LINK after the read; a
          failed read leaves an existing file untouched.
        - file opened before the command (getJournalStructZ1_tofile, saveJournalToFile): created or
          truncated first; when that fails KASOLINK_ERR_LINK is returned and nothing is sent. A failed
          read leaves the file, possibly empty or partly written.
        The buffer and result-object forms hold the answer in memory and refuse one above 16 MiB with
        KASOLINK_ERR_PROTOCOL; the file forms write each block as it arrives (memory stays flat) and
        accept up to 4 GiB. Files hold exactly the answer's bytes.

        size: the buffer's length. This form does not report the answer's length: with size, all
        size bytes come back (0x00 after a shorter answer, as in C); without it the buffer is sized
        by the package and the 0x00 bytes at the end are dropped. The result-object and file forms
        give the answer exactly.

        C: int getJournalStructU(int device, const char* paragonSn, void* buffer, int bufferLen);
        """
        return self._call('getJournalStructU', paragon_sn, size=size)

    def get_journal_struct_u_result_object(self, paragon_sn: str) -> str:
        """U: raw copy, result object, file opened after the answer.

        Family notes:
        Journal retrieval. The answer may span many blocks and hold 0x00 bytes; the library does not
        interpret it (on a serial link it comes back converted to Windows-1250). Queries: the whole
        journal (0x9F), D by type and dates (0x97), D1 the same with ';' between fields (0x9A), Z by
        number range (0x98), Z1 by document type and number range (0x9B), U by receipt serial (0x99).

        Output forms:
        - raw copy (void* buffer): an answer that fits is copied unchanged, nothing else is written
          (an empty answer leaves the buffer untouched); one that does not fit leaves the whole buffer
          0x00 and returns KASOLINK_ERR_BUFFER_TOO_SMALL.
        - spaced copy (char* buffer): the first min(answer, bufferLen) bytes, 0x00 bytes replaced by
          blanks, and a 0x00 after them when the answer is shorter than the buffer (else unterminated).
        - result object: replaced by the answer; spaced result object: the answer with 0x00 shown as
          blanks and one 0x00 appended (length + 1). A failure leaves the object as it was.
        - _tofile, file opened after the answer: the answer is read first; then the file is created or
          truncated and written. A file that cannot be created gives KASOLINK_ERR_LINK after the read; a
          failed read leaves an existing file untouched.
        - file opened before the command (getJournalStructZ1_tofile, saveJournalToFile): created or
          truncated first; when that fails KASOLINK_ERR_LINK is returned and nothing is sent. A failed
          read leaves the file, possibly empty or partly written.
        The buffer and result-object forms hold the answer in memory and refuse one above 16 MiB with
        KASOLINK_ERR_PROTOCOL; the file forms write each block as it arrives (memory stays flat) and
        accept up to 4 GiB. Files hold exactly the answer's bytes.

        C: int getJournalStructU_ResultObject(int device, const char* paragonSn, ResultObject* result);
        """
        return self._call('getJournalStructU_ResultObject', paragon_sn)

    def get_journal_struct_u_tofile(self, paragon_sn: str, file_name: StrPath) -> None:
        """U: raw copy, result object, file opened after the answer.

        Family notes:
        Journal retrieval. The answer may span many blocks and hold 0x00 bytes; the library does not
        interpret it (on a serial link it comes back converted to Windows-1250). Queries: the whole
        journal (0x9F), D by type and dates (0x97), D1 the same with ';' between fields (0x9A), Z by
        number range (0x98), Z1 by document type and number range (0x9B), U by receipt serial (0x99).

        Output forms:
        - raw copy (void* buffer): an answer that fits is copied unchanged, nothing else is written
          (an empty answer leaves the buffer untouched); one that does not fit leaves the whole buffer
          0x00 and returns KASOLINK_ERR_BUFFER_TOO_SMALL.
        - spaced copy (char* buffer): the first min(answer, bufferLen) bytes, 0x00 bytes replaced by
          blanks, and a 0x00 after them when the answer is shorter than the buffer (else unterminated).
        - result object: replaced by the answer; spaced result object: the answer with 0x00 shown as
          blanks and one 0x00 appended (length + 1). A failure leaves the object as it was.
        - _tofile, file opened after the answer: the answer is read first; then the file is created or
          truncated and written. A file that cannot be created gives KASOLINK_ERR_LINK after the read; a
          failed read leaves an existing file untouched.
        - file opened before the command (getJournalStructZ1_tofile, saveJournalToFile): created or
          truncated first; when that fails KASOLINK_ERR_LINK is returned and nothing is sent. A failed
          read leaves the file, possibly empty or partly written.
        The buffer and result-object forms hold the answer in memory and refuse one above 16 MiB with
        KASOLINK_ERR_PROTOCOL; the file forms write each block as it arrives (memory stays flat) and
        accept up to 4 GiB. Files hold exactly the answer's bytes.

        C: int getJournalStructU_tofile(int device, const char* paragonSn, const char* fileName);
        """
        self._call('getJournalStructU_tofile', paragon_sn, file_name)

    def save_journal_to_file(
            self,
            journal_type: str,
            journal_number: int,
            journal_file: StrPath,
    ) -> None:
        """A journal chosen by type and number (0x9F with two fields) to a file opened before the
        command.

        Family notes:
        Journal retrieval. The answer may span many blocks and hold 0x00 bytes; the library does not
        interpret it (on a serial link it comes back converted to Windows-1250). Queries: the whole
        journal (0x9F), D by type and dates (0x97), D1 the same with ';' between fields (0x9A), Z by
        number range (0x98), Z1 by document type and number range (0x9B), U by receipt serial (0x99).

        Output forms:
        - raw copy (void* buffer): an answer that fits is copied unchanged, nothing else is written
          (an empty answer leaves the buffer untouched); one that does not fit leaves the whole buffer
          0x00 and returns KASOLINK_ERR_BUFFER_TOO_SMALL.
        - spaced copy (char* buffer): the first min(answer, bufferLen) bytes, 0x00 bytes replaced by
          blanks, and a 0x00 after them when the answer is shorter than the buffer (else unterminated).
        - result object: replaced by the answer; spaced result object: the answer with 0x00 shown as
          blanks and one 0x00 appended (length + 1). A failure leaves the object as it was.
        - _tofile, file opened after the answer: the answer is read first; then the file is created or
          truncated and written. A file that cannot be created gives KASOLINK_ERR_LINK after the read; a
          failed read leaves an existing file untouched.
        - file opened before the command (getJournalStructZ1_tofile, saveJournalToFile): created or
          truncated first; when that fails KASOLINK_ERR_LINK is returned and nothing is sent. A failed
          read leaves the file, possibly empty or partly written.
        The buffer and result-object forms hold the answer in memory and refuse one above 16 MiB with
        KASOLINK_ERR_PROTOCOL; the file forms write each block as it arrives (memory stays flat) and
        accept up to 4 GiB. Files hold exactly the answer's bytes.

        C: int saveJournalToFile(int device, char journalType, int journalNumber, const char* journalFile);
        """
        self._call('saveJournalToFile', journal_type, journal_number, journal_file)

    def save_journal_to_file_str(
            self,
            journal_type: str,
            journal_number: int,
            journal_file: StrPath,
    ) -> None:
        """A journal chosen by type and number (0x9F with two fields) to a file opened before the
        command.

        Family notes:
        Journal retrieval. The answer may span many blocks and hold 0x00 bytes; the library does not
        interpret it (on a serial link it comes back converted to Windows-1250). Queries: the whole
        journal (0x9F), D by type and dates (0x97), D1 the same with ';' between fields (0x9A), Z by
        number range (0x98), Z1 by document type and number range (0x9B), U by receipt serial (0x99).

        Output forms:
        - raw copy (void* buffer): an answer that fits is copied unchanged, nothing else is written
          (an empty answer leaves the buffer untouched); one that does not fit leaves the whole buffer
          0x00 and returns KASOLINK_ERR_BUFFER_TOO_SMALL.
        - spaced copy (char* buffer): the first min(answer, bufferLen) bytes, 0x00 bytes replaced by
          blanks, and a 0x00 after them when the answer is shorter than the buffer (else unterminated).
        - result object: replaced by the answer; spaced result object: the answer with 0x00 shown as
          blanks and one 0x00 appended (length + 1). A failure leaves the object as it was.
        - _tofile, file opened after the answer: the answer is read first; then the file is created or
          truncated and written. A file that cannot be created gives KASOLINK_ERR_LINK after the read; a
          failed read leaves an existing file untouched.
        - file opened before the command (getJournalStructZ1_tofile, saveJournalToFile): created or
          truncated first; when that fails KASOLINK_ERR_LINK is returned and nothing is sent. A failed
          read leaves the file, possibly empty or partly written.
        The buffer and result-object forms hold the answer in memory and refuse one above 16 MiB with
        KASOLINK_ERR_PROTOCOL; the file forms write each block as it arrives (memory stays flat) and
        accept up to 4 GiB. Files hold exactly the answer's bytes.

        C: int saveJournalToFile_str(int device, const char* journalType, int journalNumber, const char* journalFile);
        """
        self._call('saveJournalToFile_str', journal_type, journal_number, journal_file)

    def get_variable(self, variable_code: str) -> str:
        """The value of a device variable (0x92) as text.

        Family notes:
        Variables, last document and document IDs. A text copy into result/resultSize holds the bytes
        up to the first 0x00 and a terminator; when they do not fit, result is the empty text and
        KASOLINK_ERR_BUFFER_TOO_SMALL is returned. A variable's value is its answer without a closing
        CR LF or LF CR; an answer of two bytes or fewer is the empty value. The variable exports and
        getLastParagon write their call-log line after success only, with the result.

        C: int getVariable(int device, const char* variableCode, char* result, int resultSize);
        """
        return self._call('getVariable', variable_code)

    def get_variable_result_object(self, variable_code: str) -> str:
        """The value of a device variable (0x92) as text.

        Family notes:
        Variables, last document and document IDs. A text copy into result/resultSize holds the bytes
        up to the first 0x00 and a terminator; when they do not fit, result is the empty text and
        KASOLINK_ERR_BUFFER_TOO_SMALL is returned. A variable's value is its answer without a closing
        CR LF or LF CR; an answer of two bytes or fewer is the empty value. The variable exports and
        getLastParagon write their call-log line after success only, with the result.

        C: int getVariableResultObject(int device, const char* variableCode, ResultObject* result);
        """
        return self._call('getVariableResultObject', variable_code)

    def get_variable_str(self, variable_code: str) -> str:
        """Returns the value, held per thread until that thread's next call; "Error" when the call
        failed (the code is lost).

        Family notes:
        Variables, last document and document IDs. A text copy into result/resultSize holds the bytes
        up to the first 0x00 and a terminator; when they do not fit, result is the empty text and
        KASOLINK_ERR_BUFFER_TOO_SMALL is returned. A variable's value is its answer without a closing
        CR LF or LF CR; an answer of two bytes or fewer is the empty value. The variable exports and
        getLastParagon write their call-log line after success only, with the result.

        C: const char* getVariableStr(int device, const char* variableCode);
        """
        return self._call('getVariableStr', variable_code)

    def get_last_paragon(self) -> str:
        """The last receipt (0x93), spaced copy without terminator: the rest of the buffer is untouched.

        Family notes:
        Variables, last document and document IDs. A text copy into result/resultSize holds the bytes
        up to the first 0x00 and a terminator; when they do not fit, result is the empty text and
        KASOLINK_ERR_BUFFER_TOO_SMALL is returned. A variable's value is its answer without a closing
        CR LF or LF CR; an answer of two bytes or fewer is the empty value. The variable exports and
        getLastParagon write their call-log line after success only, with the result.

        C: int getLastParagon(int device, char* buffer, int bufferLen);
        """
        return self._call('getLastParagon')

    def get_last_paragon_result_object(self) -> str:
        """Reads the last receipt (0x93, no fields) into result, replacing its content unchanged.
        The call-log line (the answer's length, then the answer on a line of its own) is written after
        success only; a failure writes no line and leaves result as it was.

        Family notes:
        Variables, last document and document IDs. A text copy into result/resultSize holds the bytes
        up to the first 0x00 and a terminator; when they do not fit, result is the empty text and
        KASOLINK_ERR_BUFFER_TOO_SMALL is returned. A variable's value is its answer without a closing
        CR LF or LF CR; an answer of two bytes or fewer is the empty value. The variable exports and
        getLastParagon write their call-log line after success only, with the result.

        C: int getLastParagonResultObject(int device, ResultObject* result);
        """
        return self._call('getLastParagonResultObject')

    def get_interval_fpd(self, print_type: int, date_from: str, date_to: str) -> str:
        """Interval data of the fiscal memory by date range (0x9C) or number range (0x9D), as text.

        Family notes:
        Variables, last document and document IDs. A text copy into result/resultSize holds the bytes
        up to the first 0x00 and a terminator; when they do not fit, result is the empty text and
        KASOLINK_ERR_BUFFER_TOO_SMALL is returned. A variable's value is its answer without a closing
        CR LF or LF CR; an answer of two bytes or fewer is the empty value. The variable exports and
        getLastParagon write their call-log line after success only, with the result.

        C: int getIntervalFPD(int device, int printType, const char* dateFrom, const char* dateTo, char* result, int resultSize);
        """
        return self._call('getIntervalFPD', print_type, date_from, date_to)

    def get_interval_fpc(self, print_type: int, number_from: int, number_to: int) -> str:
        """Interval data of the fiscal memory by date range (0x9C) or number range (0x9D), as text.

        Family notes:
        Variables, last document and document IDs. A text copy into result/resultSize holds the bytes
        up to the first 0x00 and a terminator; when they do not fit, result is the empty text and
        KASOLINK_ERR_BUFFER_TOO_SMALL is returned. A variable's value is its answer without a closing
        CR LF or LF CR; an answer of two bytes or fewer is the empty value. The variable exports and
        getLastParagon write their call-log line after success only, with the result.

        C: int getIntervalFPC(int device, int printType, int numberFrom, int numberTo, char* result, int resultSize);
        """
        return self._call('getIntervalFPC', print_type, number_from, number_to)

    def get_paragon_ids(self, input_type: str, input: str) -> str:
        """The identifiers of a receipt found by an input of a type (0xAF), as text or in a result
        object.

        Family notes:
        Variables, last document and document IDs. A text copy into result/resultSize holds the bytes
        up to the first 0x00 and a terminator; when they do not fit, result is the empty text and
        KASOLINK_ERR_BUFFER_TOO_SMALL is returned. A variable's value is its answer without a closing
        CR LF or LF CR; an answer of two bytes or fewer is the empty value. The variable exports and
        getLastParagon write their call-log line after success only, with the result.

        C: int getParagonIDs(int device, char inputType, const char* input, char* result, int resultSize);
        """
        return self._call('getParagonIDs', input_type, input)

    def get_paragon_ids_str(self, input_type: str, input: str) -> str:
        """The identifiers of a receipt found by an input of a type (0xAF), as text or in a result
        object.

        Family notes:
        Variables, last document and document IDs. A text copy into result/resultSize holds the bytes
        up to the first 0x00 and a terminator; when they do not fit, result is the empty text and
        KASOLINK_ERR_BUFFER_TOO_SMALL is returned. A variable's value is its answer without a closing
        CR LF or LF CR; an answer of two bytes or fewer is the empty value. The variable exports and
        getLastParagon write their call-log line after success only, with the result.

        C: int getParagonIDs_str(int device, const char* inputType, const char* input, char* result, int resultSize);
        """
        return self._call('getParagonIDs_str', input_type, input)

    def get_paragon_ids_result_object(self, input_type: str, input: str) -> str:
        """The identifiers of a receipt found by an input of a type (0xAF), as text or in a result
        object.

        Family notes:
        Variables, last document and document IDs. A text copy into result/resultSize holds the bytes
        up to the first 0x00 and a terminator; when they do not fit, result is the empty text and
        KASOLINK_ERR_BUFFER_TOO_SMALL is returned. A variable's value is its answer without a closing
        CR LF or LF CR; an answer of two bytes or fewer is the empty value. The variable exports and
        getLastParagon write their call-log line after success only, with the result.

        C: int getParagonIDs_ResultObject(int device, char inputType, const char* input, ResultObject* result);
        """
        return self._call('getParagonIDs_ResultObject', input_type, input)

    def get_paragon_ids_str_result_object(self, input_type: str, input: str) -> str:
        """The identifiers of a receipt found by an input of a type (0xAF), as text or in a result
        object.

        Family notes:
        Variables, last document and document IDs. A text copy into result/resultSize holds the bytes
        up to the first 0x00 and a terminator; when they do not fit, result is the empty text and
        KASOLINK_ERR_BUFFER_TOO_SMALL is returned. A variable's value is its answer without a closing
        CR LF or LF CR; an answer of two bytes or fewer is the empty value. The variable exports and
        getLastParagon write their call-log line after success only, with the result.

        C: int getParagonIDs_str_ResultObject(int device, const char* inputType, const char* input, ResultObject* result);
        """
        return self._call('getParagonIDs_str_ResultObject', input_type, input)

    def get_bckp(self, password: str, page: int, *, size: Optional[int] = None) -> bytes:
        """Maintenance and backups. Passwords go out unchanged and are logged as "*****". getBCKP and
        saveBCKP read one backup page per call; getRAMMP and saveRAMMP the RAMMP block. The buffer forms
        are raw copies, the save forms files opened before the command (see Journal retrieval).

        size: the buffer's length. This form does not report the answer's length: with size, all
        size bytes come back (0x00 after a shorter answer, as in C); without it the buffer is sized
        by the package and the 0x00 bytes at the end are dropped. The result-object and file forms
        give the answer exactly.

        C: int getBCKP(int device, const char* password, int page, void* buffer, int bufferLen);
        """
        return self._call('getBCKP', password, page, size=size)

    def save_bckp(self, password: str, page: int, file_path: StrPath) -> None:
        """Maintenance and backups. Passwords go out unchanged and are logged as "*****". getBCKP and
        saveBCKP read one backup page per call; getRAMMP and saveRAMMP the RAMMP block. The buffer forms
        are raw copies, the save forms files opened before the command (see Journal retrieval).

        C: int saveBCKP(int device, const char* password, int page, const char* filePath);
        """
        self._call('saveBCKP', password, page, file_path)

    def restore_bckp(self, password: str) -> None:
        """Maintenance and backups. Passwords go out unchanged and are logged as "*****". getBCKP and
        saveBCKP read one backup page per call; getRAMMP and saveRAMMP the RAMMP block. The buffer forms
        are raw copies, the save forms files opened before the command (see Journal retrieval).

        C: int restoreBCKP(int device, const char* password);
        """
        self._call('restoreBCKP', password)

    def get_rammp(self, password: str, *, size: Optional[int] = None) -> bytes:
        """Maintenance and backups. Passwords go out unchanged and are logged as "*****". getBCKP and
        saveBCKP read one backup page per call; getRAMMP and saveRAMMP the RAMMP block. The buffer forms
        are raw copies, the save forms files opened before the command (see Journal retrieval).

        size: the buffer's length. This form does not report the answer's length: with size, all
        size bytes come back (0x00 after a shorter answer, as in C); without it the buffer is sized
        by the package and the 0x00 bytes at the end are dropped. The result-object and file forms
        give the answer exactly.

        C: int getRAMMP(int device, const char* password, void* buffer, int bufferLen);
        """
        return self._call('getRAMMP', password, size=size)

    def save_rammp(self, password: str, file_path: StrPath) -> None:
        """Maintenance and backups. Passwords go out unchanged and are logged as "*****". getBCKP and
        saveBCKP read one backup page per call; getRAMMP and saveRAMMP the RAMMP block. The buffer forms
        are raw copies, the save forms files opened before the command (see Journal retrieval).

        C: int saveRAMMP(int device, const char* password, const char* filePath);
        """
        self._call('saveRAMMP', password, file_path)

    def sw_reset(self, password: str) -> None:
        """Maintenance and backups. Passwords go out unchanged and are logged as "*****". getBCKP and
        saveBCKP read one backup page per call; getRAMMP and saveRAMMP the RAMMP block. The buffer forms
        are raw copies, the save forms files opened before the command (see Journal retrieval).

        C: int swReset(int device, const char* password);
        """
        self._call('swReset', password)

    def test_torvo_fm(self, password: str, test_number: int) -> None:
        """Maintenance and backups. Passwords go out unchanged and are logged as "*****". getBCKP and
        saveBCKP read one backup page per call; getRAMMP and saveRAMMP the RAMMP block. The buffer forms
        are raw copies, the save forms files opened before the command (see Journal retrieval).

        C: int testTorvoFM(int device, const char* password, int testNumber);
        """
        self._call('testTorvoFM', password, test_number)

    def free_id(self, print: bool, identifier: str) -> None:
        """Sends the flag as 1 or 0 and the identifier unchanged (0x38).

        Family notes:
        Maintenance and backups. Passwords go out unchanged and are logged as "*****". getBCKP and
        saveBCKP read one backup page per call; getRAMMP and saveRAMMP the RAMMP block. The buffer forms
        are raw copies, the save forms files opened before the command (see Journal retrieval).

        C: int freeID(int device, bool print, const char* identifier);
        """
        self._call('freeID', print, identifier)

    def verify_crcelj(self, closure_number: int) -> None:
        """Sends the flag as 1 or 0 and the identifier unchanged (0x38).

        Family notes:
        Maintenance and backups. Passwords go out unchanged and are logged as "*****". getBCKP and
        saveBCKP read one backup page per call; getRAMMP and saveRAMMP the RAMMP block. The buffer forms
        are raw copies, the save forms files opened before the command (see Journal retrieval).

        C: int verifyCRCELJ(int device, int closureNumber);
        """
        self._call('verifyCRCELJ', closure_number)

    def close_elj_card(self) -> None:
        """Sends the flag as 1 or 0 and the identifier unchanged (0x38).

        Family notes:
        Maintenance and backups. Passwords go out unchanged and are logged as "*****". getBCKP and
        saveBCKP read one backup page per call; getRAMMP and saveRAMMP the RAMMP block. The buffer forms
        are raw copies, the save forms files opened before the command (see Journal retrieval).

        C: int closeELJcard(int device);
        """
        self._call('closeELJcard')

    def inspection_e1(self, inspection_text: str, delta_si: int) -> None:
        """The inspection text is converted on a serial link and not logged.

        Family notes:
        Maintenance and backups. Passwords go out unchanged and are logged as "*****". getBCKP and
        saveBCKP read one backup page per call; getRAMMP and saveRAMMP the RAMMP block. The buffer forms
        are raw copies, the save forms files opened before the command (see Journal retrieval).

        C: int inspectionE1(int device, const char* inspectionText, int deltaSI);
        """
        self._call('inspectionE1', inspection_text, delta_si)

    def clear_error_states(self) -> None:
        """Clears the device's error states (0xE2); logged as "resetStates".

        Family notes:
        Maintenance and backups. Passwords go out unchanged and are logged as "*****". getBCKP and
        saveBCKP read one backup page per call; getRAMMP and saveRAMMP the RAMMP block. The buffer forms
        are raw copies, the save forms files opened before the command (see Journal retrieval).

        C: int clearErrorStates(int device);
        """
        self._call('clearErrorStates')

    def set_location_gps(self, vert_x: float, vert_y: float) -> None:
        """Online registration data and unsent packets. Every text goes out unchanged (never converted);
        the library reads no file named here. GPS coordinates are sent with exactly 10 decimals.

        C: int setLocationGPS(int device, double vertX, double vertY);
        """
        self._call('setLocationGPS', vert_x, vert_y)

    def set_location_address(
            self,
            municipality: str,
            street: str,
            number: str,
            sub_number: str,
            zip: str,
    ) -> None:
        """Online registration data and unsent packets. Every text goes out unchanged (never converted);
        the library reads no file named here. GPS coordinates are sent with exactly 10 decimals.

        C: int setLocationAddress(int device, const char* municipality, const char* street, const char* number, const char* subNumber, const char* zip);
        """
        self._call('setLocationAddress', municipality, street, number, sub_number, zip)

    def set_location_other(self, description: str) -> None:
        """Online registration data and unsent packets. Every text goes out unchanged (never converted);
        the library reads no file named here. GPS coordinates are sent with exactly 10 decimals.

        C: int setLocationOther(int device, const char* description);
        """
        self._call('setLocationOther', description)

    def set_email(self, email: str) -> None:
        """Online registration data and unsent packets. Every text goes out unchanged (never converted);
        the library reads no file named here. GPS coordinates are sent with exactly 10 decimals.

        C: int setEmail(int device, const char* email);
        """
        self._call('setEmail', email)

    def set_smtp(self, type: str, ip_address: str, port: int, local_dir: str) -> None:
        """Only the first byte of type is sent; port is a 16-bit number.

        Family notes:
        Online registration data and unsent packets. Every text goes out unchanged (never converted);
        the library reads no file named here. GPS coordinates are sent with exactly 10 decimals.

        C: int setSMTP(int device, const char* type, const char* ipAddress, short port, const char* localDir);
        """
        self._call('setSMTP', type, ip_address, port, local_dir)

    def set_aut_key(self, password: str, file_path: str) -> None:
        """The password is logged as "*****".

        Family notes:
        Online registration data and unsent packets. Every text goes out unchanged (never converted);
        the library reads no file named here. GPS coordinates are sent with exactly 10 decimals.

        C: int setAutKey(int device, const char* password, const char* filePath);
        """
        self._call('setAutKey', password, file_path)

    def set_pchdu(self, interface_type: str, interface_title: str) -> None:
        """The password is logged as "*****".

        Family notes:
        Online registration data and unsent packets. Every text goes out unchanged (never converted);
        the library reads no file named here. GPS coordinates are sent with exactly 10 decimals.

        C: int setPCHDU(int device, char interfaceType, const char* interfaceTitle);
        """
        self._call('setPCHDU', interface_type, interface_title)

    def set_pchdu_str(self, interface_type: str, interface_title: str) -> None:
        """The password is logged as "*****".

        Family notes:
        Online registration data and unsent packets. Every text goes out unchanged (never converted);
        the library reads no file named here. GPS coordinates are sent with exactly 10 decimals.

        C: int setPCHDU_str(int device, const char* interfaceType, const char* interfaceTitle);
        """
        self._call('setPCHDU_str', interface_type, interface_title)

    def set_subject_id_data(self, file_path: str) -> None:
        """The password is logged as "*****".

        Family notes:
        Online registration data and unsent packets. Every text goes out unchanged (never converted);
        the library reads no file named here. GPS coordinates are sent with exactly 10 decimals.

        C: int setSubjectIDData(int device, const char* filePath);
        """
        self._call('setSubjectIDData', file_path)

    def print_unsent_sfs_packets(self) -> None:
        """The password is logged as "*****".

        Family notes:
        Online registration data and unsent packets. Every text goes out unchanged (never converted);
        the library reads no file named here. GPS coordinates are sent with exactly 10 decimals.

        C: int printUnsentSFSpackets(int device);
        """
        self._call('printUnsentSFSpackets')

    def send_unsent_sfs_packet(self) -> None:
        """The password is logged as "*****".

        Family notes:
        Online registration data and unsent packets. Every text goes out unchanged (never converted);
        the library reads no file named here. GPS coordinates are sent with exactly 10 decimals.

        C: int sendUnsentSFSpacket(int device);
        """
        self._call('sendUnsentSFSpacket')

    def synchronization_to_ppekk(self) -> None:
        """The password is logged as "*****".

        Family notes:
        Online registration data and unsent packets. Every text goes out unchanged (never converted);
        the library reads no file named here. GPS coordinates are sent with exactly 10 decimals.

        C: int synchronizationToPPEKK(int device);
        """
        self._call('synchronizationToPPEKK')

    def get_last_transaction_packets(self, transaction_count: int) -> None:
        """The password is logged as "*****".

        Family notes:
        Online registration data and unsent packets. Every text goes out unchanged (never converted);
        the library reads no file named here. GPS coordinates are sent with exactly 10 decimals.

        C: int getLastTransactionPackets(int device, int transactionCount);
        """
        self._call('getLastTransactionPackets', transaction_count)

    def set_vat(self, password: str, vat: str, vat_value: float, reverse_constant: float) -> None:
        """Fiscal settings. Each sends one command and waits for the device's acknowledgement; the device
        checks every value (a wrong password, a rate or date it does not take is refused with its code).
        Passwords are sent as converted text and logged as "*****". Texts are converted on a serial
        link and sent whole, without a length limit.

        VAT rates are sent as whole numbers: the fraction of vatValue is dropped (20.9 sends 20; a
        value without a 32-bit integer, NaN or infinite, sends -2147483648). setVAT sends its
        reverseConstant with six significant digits (16.666666 as 16.6667) and as an empty field when
        it is negative; setAllVats, setAllVats2 and setAllVats3 send every value as a whole number.
        vat: the VAT letter, a char, or a text whose first byte is used (setVAT_str, setVAT_int).
        setVAT_int: vatValue and reverseConstant in hundredths (2050 sends the rate 20 and 20.5 as the
        constant). setAllVats: five pairs for the letters A..E; setAllVats2 (doubles) and setAllVats3
        (ints sent unchanged): eight pairs A..H and the date from which they apply.

        C: int setVAT(int device, const char* password, char vat, double vatValue, double reverseConstant);
        """
        self._call('setVAT', password, vat, vat_value, reverse_constant)

    def set_vat_str(
            self,
            password: str,
            vat: str,
            vat_value: float,
            reverse_constant: float,
    ) -> None:
        """Fiscal settings. Each sends one command and waits for the device's acknowledgement; the device
        checks every value (a wrong password, a rate or date it does not take is refused with its code).
        Passwords are sent as converted text and logged as "*****". Texts are converted on a serial
        link and sent whole, without a length limit.

        VAT rates are sent as whole numbers: the fraction of vatValue is dropped (20.9 sends 20; a
        value without a 32-bit integer, NaN or infinite, sends -2147483648). setVAT sends its
        reverseConstant with six significant digits (16.666666 as 16.6667) and as an empty field when
        it is negative; setAllVats, setAllVats2 and setAllVats3 send every value as a whole number.
        vat: the VAT letter, a char, or a text whose first byte is used (setVAT_str, setVAT_int).
        setVAT_int: vatValue and reverseConstant in hundredths (2050 sends the rate 20 and 20.5 as the
        constant). setAllVats: five pairs for the letters A..E; setAllVats2 (doubles) and setAllVats3
        (ints sent unchanged): eight pairs A..H and the date from which they apply.

        C: int setVAT_str(int device, const char* password, const char* vat, double vatValue, double reverseConstant);
        """
        self._call('setVAT_str', password, vat, vat_value, reverse_constant)

    def set_vat_int(self, password: str, vat: str, vat_value: int, reverse_constant: int) -> None:
        """Fiscal settings. Each sends one command and waits for the device's acknowledgement; the device
        checks every value (a wrong password, a rate or date it does not take is refused with its code).
        Passwords are sent as converted text and logged as "*****". Texts are converted on a serial
        link and sent whole, without a length limit.

        VAT rates are sent as whole numbers: the fraction of vatValue is dropped (20.9 sends 20; a
        value without a 32-bit integer, NaN or infinite, sends -2147483648). setVAT sends its
        reverseConstant with six significant digits (16.666666 as 16.6667) and as an empty field when
        it is negative; setAllVats, setAllVats2 and setAllVats3 send every value as a whole number.
        vat: the VAT letter, a char, or a text whose first byte is used (setVAT_str, setVAT_int).
        setVAT_int: vatValue and reverseConstant in hundredths (2050 sends the rate 20 and 20.5 as the
        constant). setAllVats: five pairs for the letters A..E; setAllVats2 (doubles) and setAllVats3
        (ints sent unchanged): eight pairs A..H and the date from which they apply.

        C: int setVAT_int(int device, const char* password, const char* vat, int vatValue, int reverseConstant);
        """
        self._call('setVAT_int', password, vat, vat_value, reverse_constant)

    def set_all_vats(
            self,
            password: str,
            vat_value_a: float,
            reverse_constant_a: float,
            vat_value_b: float,
            reverse_constant_b: float,
            vat_value_c: float,
            reverse_constant_c: float,
            vat_value_d: float,
            reverse_constant_d: float,
            vat_value_e: float,
            reverse_constant_e: float,
    ) -> None:
        """Fiscal settings. Each sends one command and waits for the device's acknowledgement; the device
        checks every value (a wrong password, a rate or date it does not take is refused with its code).
        Passwords are sent as converted text and logged as "*****". Texts are converted on a serial
        link and sent whole, without a length limit.

        VAT rates are sent as whole numbers: the fraction of vatValue is dropped (20.9 sends 20; a
        value without a 32-bit integer, NaN or infinite, sends -2147483648). setVAT sends its
        reverseConstant with six significant digits (16.666666 as 16.6667) and as an empty field when
        it is negative; setAllVats, setAllVats2 and setAllVats3 send every value as a whole number.
        vat: the VAT letter, a char, or a text whose first byte is used (setVAT_str, setVAT_int).
        setVAT_int: vatValue and reverseConstant in hundredths (2050 sends the rate 20 and 20.5 as the
        constant). setAllVats: five pairs for the letters A..E; setAllVats2 (doubles) and setAllVats3
        (ints sent unchanged): eight pairs A..H and the date from which they apply.

        C: int setAllVats(int device, const char* password, double vatValueA, double reverseConstantA, double vatValueB, double reverseConstantB, double vatValueC, double reverseConstantC, double vatValueD, double reverseConstantD, double vatValueE, double reverseConstantE);
        """
        self._call('setAllVats', password, vat_value_a, reverse_constant_a, vat_value_b, reverse_constant_b, vat_value_c, reverse_constant_c, vat_value_d, reverse_constant_d, vat_value_e, reverse_constant_e)

    def set_all_vats2(
            self,
            password: str,
            vat_value_a: float,
            reverse_constant_a: float,
            vat_value_b: float,
            reverse_constant_b: float,
            vat_value_c: float,
            reverse_constant_c: float,
            vat_value_d: float,
            reverse_constant_d: float,
            vat_value_e: float,
            reverse_constant_e: float,
            vat_value_f: float,
            reverse_constant_f: float,
            vat_value_g: float,
            reverse_constant_g: float,
            vat_value_h: float,
            reverse_constant_h: float,
            date: str,
    ) -> None:
        """Fiscal settings. Each sends one command and waits for the device's acknowledgement; the device
        checks every value (a wrong password, a rate or date it does not take is refused with its code).
        Passwords are sent as converted text and logged as "*****". Texts are converted on a serial
        link and sent whole, without a length limit.

        VAT rates are sent as whole numbers: the fraction of vatValue is dropped (20.9 sends 20; a
        value without a 32-bit integer, NaN or infinite, sends -2147483648). setVAT sends its
        reverseConstant with six significant digits (16.666666 as 16.6667) and as an empty field when
        it is negative; setAllVats, setAllVats2 and setAllVats3 send every value as a whole number.
        vat: the VAT letter, a char, or a text whose first byte is used (setVAT_str, setVAT_int).
        setVAT_int: vatValue and reverseConstant in hundredths (2050 sends the rate 20 and 20.5 as the
        constant). setAllVats: five pairs for the letters A..E; setAllVats2 (doubles) and setAllVats3
        (ints sent unchanged): eight pairs A..H and the date from which they apply.

        C: int setAllVats2(int device, const char* password, double vatValueA, double reverseConstantA, double vatValueB, double reverseConstantB, double vatValueC, double reverseConstantC, double vatValueD, double reverseConstantD, double vatValueE, double reverseConstantE, double vatValueF, double reverseConstantF, double vatValueG, double reverseConstantG, double vatValueH, double reverseConstantH, const char* date);
        """
        self._call('setAllVats2', password, vat_value_a, reverse_constant_a, vat_value_b, reverse_constant_b, vat_value_c, reverse_constant_c, vat_value_d, reverse_constant_d, vat_value_e, reverse_constant_e, vat_value_f, reverse_constant_f, vat_value_g, reverse_constant_g, vat_value_h, reverse_constant_h, date)

    def set_all_vats3(
            self,
            password: str,
            vat_value_a: int,
            reverse_constant_a: int,
            vat_value_b: int,
            reverse_constant_b: int,
            vat_value_c: int,
            reverse_constant_c: int,
            vat_value_d: int,
            reverse_constant_d: int,
            vat_value_e: int,
            reverse_constant_e: int,
            vat_value_f: int,
            reverse_constant_f: int,
            vat_value_g: int,
            reverse_constant_g: int,
            vat_value_h: int,
            reverse_constant_h: int,
            date: str,
    ) -> None:
        """Fiscal settings. Each sends one command and waits for the device's acknowledgement; the device
        checks every value (a wrong password, a rate or date it does not take is refused with its code).
        Passwords are sent as converted text and logged as "*****". Texts are converted on a serial
        link and sent whole, without a length limit.

        VAT rates are sent as whole numbers: the fraction of vatValue is dropped (20.9 sends 20; a
        value without a 32-bit integer, NaN or infinite, sends -2147483648). setVAT sends its
        reverseConstant with six significant digits (16.666666 as 16.6667) and as an empty field when
        it is negative; setAllVats, setAllVats2 and setAllVats3 send every value as a whole number.
        vat: the VAT letter, a char, or a text whose first byte is used (setVAT_str, setVAT_int).
        setVAT_int: vatValue and reverseConstant in hundredths (2050 sends the rate 20 and 20.5 as the
        constant). setAllVats: five pairs for the letters A..E; setAllVats2 (doubles) and setAllVats3
        (ints sent unchanged): eight pairs A..H and the date from which they apply.

        C: int setAllVats3(int device, const char* password, int vatValueA, int reverseConstantA, int vatValueB, int reverseConstantB, int vatValueC, int reverseConstantC, int vatValueD, int reverseConstantD, int vatValueE, int reverseConstantE, int vatValueF, int reverseConstantF, int vatValueG, int reverseConstantG, int vatValueH, int reverseConstantH, const char* date);
        """
        self._call('setAllVats3', password, vat_value_a, reverse_constant_a, vat_value_b, reverse_constant_b, vat_value_c, reverse_constant_c, vat_value_d, reverse_constant_d, vat_value_e, reverse_constant_e, vat_value_f, reverse_constant_f, vat_value_g, reverse_constant_g, vat_value_h, reverse_constant_h, date)

    def set_parameter(self, password: str, param_number: int, param_value: int) -> None:
        """Numbered device parameter (0xBD).

        Family notes:
        Fiscal settings. Each sends one command and waits for the device's acknowledgement; the device
        checks every value (a wrong password, a rate or date it does not take is refused with its code).
        Passwords are sent as converted text and logged as "*****". Texts are converted on a serial
        link and sent whole, without a length limit.

        VAT rates are sent as whole numbers: the fraction of vatValue is dropped (20.9 sends 20; a
        value without a 32-bit integer, NaN or infinite, sends -2147483648). setVAT sends its
        reverseConstant with six significant digits (16.666666 as 16.6667) and as an empty field when
        it is negative; setAllVats, setAllVats2 and setAllVats3 send every value as a whole number.
        vat: the VAT letter, a char, or a text whose first byte is used (setVAT_str, setVAT_int).
        setVAT_int: vatValue and reverseConstant in hundredths (2050 sends the rate 20 and 20.5 as the
        constant). setAllVats: five pairs for the letters A..E; setAllVats2 (doubles) and setAllVats3
        (ints sent unchanged): eight pairs A..H and the date from which they apply.

        C: int setParameter(int device, const char* password, int paramNumber, int paramValue);
        """
        self._call('setParameter', password, param_number, param_value)

    def set_p_parameter(self, password: str, param_type: int, value: int) -> None:
        """Numbered printer parameter (0xD6).

        Family notes:
        Fiscal settings. Each sends one command and waits for the device's acknowledgement; the device
        checks every value (a wrong password, a rate or date it does not take is refused with its code).
        Passwords are sent as converted text and logged as "*****". Texts are converted on a serial
        link and sent whole, without a length limit.

        VAT rates are sent as whole numbers: the fraction of vatValue is dropped (20.9 sends 20; a
        value without a 32-bit integer, NaN or infinite, sends -2147483648). setVAT sends its
        reverseConstant with six significant digits (16.666666 as 16.6667) and as an empty field when
        it is negative; setAllVats, setAllVats2 and setAllVats3 send every value as a whole number.
        vat: the VAT letter, a char, or a text whose first byte is used (setVAT_str, setVAT_int).
        setVAT_int: vatValue and reverseConstant in hundredths (2050 sends the rate 20 and 20.5 as the
        constant). setAllVats: five pairs for the letters A..E; setAllVats2 (doubles) and setAllVats3
        (ints sent unchanged): eight pairs A..H and the date from which they apply.

        C: int setPParameter(int device, const char* password, int paramType, int value);
        """
        self._call('setPParameter', password, param_type, value)

    def set_header(self, password: str, row_number: int, text: str) -> None:
        """Header line row_number of every document (0xBC).

        Family notes:
        Fiscal settings. Each sends one command and waits for the device's acknowledgement; the device
        checks every value (a wrong password, a rate or date it does not take is refused with its code).
        Passwords are sent as converted text and logged as "*****". Texts are converted on a serial
        link and sent whole, without a length limit.

        VAT rates are sent as whole numbers: the fraction of vatValue is dropped (20.9 sends 20; a
        value without a 32-bit integer, NaN or infinite, sends -2147483648). setVAT sends its
        reverseConstant with six significant digits (16.666666 as 16.6667) and as an empty field when
        it is negative; setAllVats, setAllVats2 and setAllVats3 send every value as a whole number.
        vat: the VAT letter, a char, or a text whose first byte is used (setVAT_str, setVAT_int).
        setVAT_int: vatValue and reverseConstant in hundredths (2050 sends the rate 20 and 20.5 as the
        constant). setAllVats: five pairs for the letters A..E; setAllVats2 (doubles) and setAllVats3
        (ints sent unchanged): eight pairs A..H and the date from which they apply.

        C: int setHeader(int device, const char* password, int rowNumber, const char* text);
        """
        self._call('setHeader', password, row_number, text)

    def set_additional_header(self, text: str) -> None:
        """Additional header (0xC1), additional footer (0xC2) and super-footer (0xCE) texts.

        Family notes:
        Fiscal settings. Each sends one command and waits for the device's acknowledgement; the device
        checks every value (a wrong password, a rate or date it does not take is refused with its code).
        Passwords are sent as converted text and logged as "*****". Texts are converted on a serial
        link and sent whole, without a length limit.

        VAT rates are sent as whole numbers: the fraction of vatValue is dropped (20.9 sends 20; a
        value without a 32-bit integer, NaN or infinite, sends -2147483648). setVAT sends its
        reverseConstant with six significant digits (16.666666 as 16.6667) and as an empty field when
        it is negative; setAllVats, setAllVats2 and setAllVats3 send every value as a whole number.
        vat: the VAT letter, a char, or a text whose first byte is used (setVAT_str, setVAT_int).
        setVAT_int: vatValue and reverseConstant in hundredths (2050 sends the rate 20 and 20.5 as the
        constant). setAllVats: five pairs for the letters A..E; setAllVats2 (doubles) and setAllVats3
        (ints sent unchanged): eight pairs A..H and the date from which they apply.

        C: int setAdditionalHeader(int device, const char* text);
        """
        self._call('setAdditionalHeader', text)

    def set_additional_footer(self, text: str) -> None:
        """Additional header (0xC1), additional footer (0xC2) and super-footer (0xCE) texts.

        Family notes:
        Fiscal settings. Each sends one command and waits for the device's acknowledgement; the device
        checks every value (a wrong password, a rate or date it does not take is refused with its code).
        Passwords are sent as converted text and logged as "*****". Texts are converted on a serial
        link and sent whole, without a length limit.

        VAT rates are sent as whole numbers: the fraction of vatValue is dropped (20.9 sends 20; a
        value without a 32-bit integer, NaN or infinite, sends -2147483648). setVAT sends its
        reverseConstant with six significant digits (16.666666 as 16.6667) and as an empty field when
        it is negative; setAllVats, setAllVats2 and setAllVats3 send every value as a whole number.
        vat: the VAT letter, a char, or a text whose first byte is used (setVAT_str, setVAT_int).
        setVAT_int: vatValue and reverseConstant in hundredths (2050 sends the rate 20 and 20.5 as the
        constant). setAllVats: five pairs for the letters A..E; setAllVats2 (doubles) and setAllVats3
        (ints sent unchanged): eight pairs A..H and the date from which they apply.

        C: int setAdditionalFooter(int device, const char* text);
        """
        self._call('setAdditionalFooter', text)

    def set_super_footer(self, text: str) -> None:
        """Additional header (0xC1), additional footer (0xC2) and super-footer (0xCE) texts.

        Family notes:
        Fiscal settings. Each sends one command and waits for the device's acknowledgement; the device
        checks every value (a wrong password, a rate or date it does not take is refused with its code).
        Passwords are sent as converted text and logged as "*****". Texts are converted on a serial
        link and sent whole, without a length limit.

        VAT rates are sent as whole numbers: the fraction of vatValue is dropped (20.9 sends 20; a
        value without a 32-bit integer, NaN or infinite, sends -2147483648). setVAT sends its
        reverseConstant with six significant digits (16.666666 as 16.6667) and as an empty field when
        it is negative; setAllVats, setAllVats2 and setAllVats3 send every value as a whole number.
        vat: the VAT letter, a char, or a text whose first byte is used (setVAT_str, setVAT_int).
        setVAT_int: vatValue and reverseConstant in hundredths (2050 sends the rate 20 and 20.5 as the
        constant). setAllVats: five pairs for the letters A..E; setAllVats2 (doubles) and setAllVats3
        (ints sent unchanged): eight pairs A..H and the date from which they apply.

        C: int setSuperFooter(int device, const char* text);
        """
        self._call('setSuperFooter', text)

    def set_preline(self, text: str) -> None:
        """Pre-line text (0xC3). Writes no call-log line.

        Family notes:
        Fiscal settings. Each sends one command and waits for the device's acknowledgement; the device
        checks every value (a wrong password, a rate or date it does not take is refused with its code).
        Passwords are sent as converted text and logged as "*****". Texts are converted on a serial
        link and sent whole, without a length limit.

        VAT rates are sent as whole numbers: the fraction of vatValue is dropped (20.9 sends 20; a
        value without a 32-bit integer, NaN or infinite, sends -2147483648). setVAT sends its
        reverseConstant with six significant digits (16.666666 as 16.6667) and as an empty field when
        it is negative; setAllVats, setAllVats2 and setAllVats3 send every value as a whole number.
        vat: the VAT letter, a char, or a text whose first byte is used (setVAT_str, setVAT_int).
        setVAT_int: vatValue and reverseConstant in hundredths (2050 sends the rate 20 and 20.5 as the
        constant). setAllVats: five pairs for the letters A..E; setAllVats2 (doubles) and setAllVats3
        (ints sent unchanged): eight pairs A..H and the date from which they apply.

        C: int setPreline(int device, const char* text);
        """
        self._call('setPreline', text)

    def set_postline(self, description: str) -> None:
        """Post-line text (0xC4).

        Family notes:
        Fiscal settings. Each sends one command and waits for the device's acknowledgement; the device
        checks every value (a wrong password, a rate or date it does not take is refused with its code).
        Passwords are sent as converted text and logged as "*****". Texts are converted on a serial
        link and sent whole, without a length limit.

        VAT rates are sent as whole numbers: the fraction of vatValue is dropped (20.9 sends 20; a
        value without a 32-bit integer, NaN or infinite, sends -2147483648). setVAT sends its
        reverseConstant with six significant digits (16.666666 as 16.6667) and as an empty field when
        it is negative; setAllVats, setAllVats2 and setAllVats3 send every value as a whole number.
        vat: the VAT letter, a char, or a text whose first byte is used (setVAT_str, setVAT_int).
        setVAT_int: vatValue and reverseConstant in hundredths (2050 sends the rate 20 and 20.5 as the
        constant). setAllVats: five pairs for the letters A..E; setAllVats2 (doubles) and setAllVats3
        (ints sent unchanged): eight pairs A..H and the date from which they apply.

        C: int setPostline(int device, const char* description);
        """
        self._call('setPostline', description)

    def set_password(self, old_password: str, new_password: str) -> None:
        """Changes the device password (0xB7); both passwords are logged as "*****".

        Family notes:
        Fiscal settings. Each sends one command and waits for the device's acknowledgement; the device
        checks every value (a wrong password, a rate or date it does not take is refused with its code).
        Passwords are sent as converted text and logged as "*****". Texts are converted on a serial
        link and sent whole, without a length limit.

        VAT rates are sent as whole numbers: the fraction of vatValue is dropped (20.9 sends 20; a
        value without a 32-bit integer, NaN or infinite, sends -2147483648). setVAT sends its
        reverseConstant with six significant digits (16.666666 as 16.6667) and as an empty field when
        it is negative; setAllVats, setAllVats2 and setAllVats3 send every value as a whole number.
        vat: the VAT letter, a char, or a text whose first byte is used (setVAT_str, setVAT_int).
        setVAT_int: vatValue and reverseConstant in hundredths (2050 sends the rate 20 and 20.5 as the
        constant). setAllVats: five pairs for the letters A..E; setAllVats2 (doubles) and setAllVats3
        (ints sent unchanged): eight pairs A..H and the date from which they apply.

        C: int setPassword(int device, const char* oldPassword, const char* newPassword);
        """
        self._call('setPassword', old_password, new_password)

    def set_printer_type(
            self,
            service_password: str,
            printer_type: int,
            print_format: int,
    ) -> None:
        """Changes the device password (0xB7); both passwords are logged as "*****".

        Family notes:
        Fiscal settings. Each sends one command and waits for the device's acknowledgement; the device
        checks every value (a wrong password, a rate or date it does not take is refused with its code).
        Passwords are sent as converted text and logged as "*****". Texts are converted on a serial
        link and sent whole, without a length limit.

        VAT rates are sent as whole numbers: the fraction of vatValue is dropped (20.9 sends 20; a
        value without a 32-bit integer, NaN or infinite, sends -2147483648). setVAT sends its
        reverseConstant with six significant digits (16.666666 as 16.6667) and as an empty field when
        it is negative; setAllVats, setAllVats2 and setAllVats3 send every value as a whole number.
        vat: the VAT letter, a char, or a text whose first byte is used (setVAT_str, setVAT_int).
        setVAT_int: vatValue and reverseConstant in hundredths (2050 sends the rate 20 and 20.5 as the
        constant). setAllVats: five pairs for the letters A..E; setAllVats2 (doubles) and setAllVats3
        (ints sent unchanged): eight pairs A..H and the date from which they apply.

        C: int setPrinterType(int device, const char* servicePassword, int printerType, int printFormat);
        """
        self._call('setPrinterType', service_password, printer_type, print_format)

    def set_date_time(self, date: str) -> None:
        """Device date and time (0xBF), a text in the device's format.

        Family notes:
        Fiscal settings. Each sends one command and waits for the device's acknowledgement; the device
        checks every value (a wrong password, a rate or date it does not take is refused with its code).
        Passwords are sent as converted text and logged as "*****". Texts are converted on a serial
        link and sent whole, without a length limit.

        VAT rates are sent as whole numbers: the fraction of vatValue is dropped (20.9 sends 20; a
        value without a 32-bit integer, NaN or infinite, sends -2147483648). setVAT sends its
        reverseConstant with six significant digits (16.666666 as 16.6667) and as an empty field when
        it is negative; setAllVats, setAllVats2 and setAllVats3 send every value as a whole number.
        vat: the VAT letter, a char, or a text whose first byte is used (setVAT_str, setVAT_int).
        setVAT_int: vatValue and reverseConstant in hundredths (2050 sends the rate 20 and 20.5 as the
        constant). setAllVats: five pairs for the letters A..E; setAllVats2 (doubles) and setAllVats3
        (ints sent unchanged): eight pairs A..H and the date from which they apply.

        C: int setDateTime(int device, const char* date);
        """
        self._call('setDateTime', date)

    def set_euro_exchange_rate(self, exchange_rate: float) -> None:
        """Euro exchange rate (0xB2), sent with 4 decimals; the _int form in ten-thousandths.

        Family notes:
        Fiscal settings. Each sends one command and waits for the device's acknowledgement; the device
        checks every value (a wrong password, a rate or date it does not take is refused with its code).
        Passwords are sent as converted text and logged as "*****". Texts are converted on a serial
        link and sent whole, without a length limit.

        VAT rates are sent as whole numbers: the fraction of vatValue is dropped (20.9 sends 20; a
        value without a 32-bit integer, NaN or infinite, sends -2147483648). setVAT sends its
        reverseConstant with six significant digits (16.666666 as 16.6667) and as an empty field when
        it is negative; setAllVats, setAllVats2 and setAllVats3 send every value as a whole number.
        vat: the VAT letter, a char, or a text whose first byte is used (setVAT_str, setVAT_int).
        setVAT_int: vatValue and reverseConstant in hundredths (2050 sends the rate 20 and 20.5 as the
        constant). setAllVats: five pairs for the letters A..E; setAllVats2 (doubles) and setAllVats3
        (ints sent unchanged): eight pairs A..H and the date from which they apply.

        C: int setEuroExchangeRate(int device, double exchangeRate);
        """
        self._call('setEuroExchangeRate', exchange_rate)

    def set_euro_exchange_rate_int(self, exchange_rate: int) -> None:
        """Euro exchange rate (0xB2), sent with 4 decimals; the _int form in ten-thousandths.

        Family notes:
        Fiscal settings. Each sends one command and waits for the device's acknowledgement; the device
        checks every value (a wrong password, a rate or date it does not take is refused with its code).
        Passwords are sent as converted text and logged as "*****". Texts are converted on a serial
        link and sent whole, without a length limit.

        VAT rates are sent as whole numbers: the fraction of vatValue is dropped (20.9 sends 20; a
        value without a 32-bit integer, NaN or infinite, sends -2147483648). setVAT sends its
        reverseConstant with six significant digits (16.666666 as 16.6667) and as an empty field when
        it is negative; setAllVats, setAllVats2 and setAllVats3 send every value as a whole number.
        vat: the VAT letter, a char, or a text whose first byte is used (setVAT_str, setVAT_int).
        setVAT_int: vatValue and reverseConstant in hundredths (2050 sends the rate 20 and 20.5 as the
        constant). setAllVats: five pairs for the letters A..E; setAllVats2 (doubles) and setAllVats3
        (ints sent unchanged): eight pairs A..H and the date from which they apply.

        C: int setEuroExchangeRate_int(int device, int exchangeRate);
        """
        self._call('setEuroExchangeRate_int', exchange_rate)

    def set_prn_columns(self, width: int) -> None:
        """Printer column width (0xD8) and printer baud rate (0xB4).

        Family notes:
        Fiscal settings. Each sends one command and waits for the device's acknowledgement; the device
        checks every value (a wrong password, a rate or date it does not take is refused with its code).
        Passwords are sent as converted text and logged as "*****". Texts are converted on a serial
        link and sent whole, without a length limit.

        VAT rates are sent as whole numbers: the fraction of vatValue is dropped (20.9 sends 20; a
        value without a 32-bit integer, NaN or infinite, sends -2147483648). setVAT sends its
        reverseConstant with six significant digits (16.666666 as 16.6667) and as an empty field when
        it is negative; setAllVats, setAllVats2 and setAllVats3 send every value as a whole number.
        vat: the VAT letter, a char, or a text whose first byte is used (setVAT_str, setVAT_int).
        setVAT_int: vatValue and reverseConstant in hundredths (2050 sends the rate 20 and 20.5 as the
        constant). setAllVats: five pairs for the letters A..E; setAllVats2 (doubles) and setAllVats3
        (ints sent unchanged): eight pairs A..H and the date from which they apply.

        C: int setPRNcolumns(int device, int width);
        """
        self._call('setPRNcolumns', width)

    def set_prn_bd(self, baud: int) -> None:
        """Printer column width (0xD8) and printer baud rate (0xB4).

        Family notes:
        Fiscal settings. Each sends one command and waits for the device's acknowledgement; the device
        checks every value (a wrong password, a rate or date it does not take is refused with its code).
        Passwords are sent as converted text and logged as "*****". Texts are converted on a serial
        link and sent whole, without a length limit.

        VAT rates are sent as whole numbers: the fraction of vatValue is dropped (20.9 sends 20; a
        value without a 32-bit integer, NaN or infinite, sends -2147483648). setVAT sends its
        reverseConstant with six significant digits (16.666666 as 16.6667) and as an empty field when
        it is negative; setAllVats, setAllVats2 and setAllVats3 send every value as a whole number.
        vat: the VAT letter, a char, or a text whose first byte is used (setVAT_str, setVAT_int).
        setVAT_int: vatValue and reverseConstant in hundredths (2050 sends the rate 20 and 20.5 as the
        constant). setAllVats: five pairs for the letters A..E; setAllVats2 (doubles) and setAllVats3
        (ints sent unchanged): eight pairs A..H and the date from which they apply.

        C: int setPRNBd(int device, int baud);
        """
        self._call('setPRNBd', baud)

    def set_delta_si(self, password: str, value: int) -> None:
        """0xDA. Only the device number is logged.

        Family notes:
        Fiscal settings. Each sends one command and waits for the device's acknowledgement; the device
        checks every value (a wrong password, a rate or date it does not take is refused with its code).
        Passwords are sent as converted text and logged as "*****". Texts are converted on a serial
        link and sent whole, without a length limit.

        VAT rates are sent as whole numbers: the fraction of vatValue is dropped (20.9 sends 20; a
        value without a 32-bit integer, NaN or infinite, sends -2147483648). setVAT sends its
        reverseConstant with six significant digits (16.666666 as 16.6667) and as an empty field when
        it is negative; setAllVats, setAllVats2 and setAllVats3 send every value as a whole number.
        vat: the VAT letter, a char, or a text whose first byte is used (setVAT_str, setVAT_int).
        setVAT_int: vatValue and reverseConstant in hundredths (2050 sends the rate 20 and 20.5 as the
        constant). setAllVats: five pairs for the letters A..E; setAllVats2 (doubles) and setAllVats3
        (ints sent unchanged): eight pairs A..H and the date from which they apply.

        C: int setDeltaSI(int device, const char* password, int value);
        """
        self._call('setDeltaSI', password, value)

    def set_disp_f(self, password: str, disp_f: int, disp_t: int, parameter: str) -> None:
        """0xDB. The password is not logged.

        Family notes:
        Fiscal settings. Each sends one command and waits for the device's acknowledgement; the device
        checks every value (a wrong password, a rate or date it does not take is refused with its code).
        Passwords are sent as converted text and logged as "*****". Texts are converted on a serial
        link and sent whole, without a length limit.

        VAT rates are sent as whole numbers: the fraction of vatValue is dropped (20.9 sends 20; a
        value without a 32-bit integer, NaN or infinite, sends -2147483648). setVAT sends its
        reverseConstant with six significant digits (16.666666 as 16.6667) and as an empty field when
        it is negative; setAllVats, setAllVats2 and setAllVats3 send every value as a whole number.
        vat: the VAT letter, a char, or a text whose first byte is used (setVAT_str, setVAT_int).
        setVAT_int: vatValue and reverseConstant in hundredths (2050 sends the rate 20 and 20.5 as the
        constant). setAllVats: five pairs for the letters A..E; setAllVats2 (doubles) and setAllVats3
        (ints sent unchanged): eight pairs A..H and the date from which they apply.

        C: int setDispF(int device, const char* password, int dispF, int dispT, const char* parameter);
        """
        self._call('setDispF', password, disp_f, disp_t, parameter)

    def set_escape_sequence(self, sequence: str) -> None:
        """Escape sequence (0xC7), converted on a serial link like any text.

        Family notes:
        Fiscal settings. Each sends one command and waits for the device's acknowledgement; the device
        checks every value (a wrong password, a rate or date it does not take is refused with its code).
        Passwords are sent as converted text and logged as "*****". Texts are converted on a serial
        link and sent whole, without a length limit.

        VAT rates are sent as whole numbers: the fraction of vatValue is dropped (20.9 sends 20; a
        value without a 32-bit integer, NaN or infinite, sends -2147483648). setVAT sends its
        reverseConstant with six significant digits (16.666666 as 16.6667) and as an empty field when
        it is negative; setAllVats, setAllVats2 and setAllVats3 send every value as a whole number.
        vat: the VAT letter, a char, or a text whose first byte is used (setVAT_str, setVAT_int).
        setVAT_int: vatValue and reverseConstant in hundredths (2050 sends the rate 20 and 20.5 as the
        constant). setAllVats: five pairs for the letters A..E; setAllVats2 (doubles) and setAllVats3
        (ints sent unchanged): eight pairs A..H and the date from which they apply.

        C: int setEscapeSequence(int device, const char* sequence);
        """
        self._call('setEscapeSequence', sequence)

    def init_fp(self, service_password: str) -> None:
        """Initialises the fiscal printer (0xF0).

        Family notes:
        Device initialisation and fiscalisation (service operations). Each sends its passwords and
        texts as converted text fields and waits for the acknowledgement; the device checks the
        passwords and refuses what its state does not allow. Passwords are logged as "*****".

        C: int initFP(int device, const char* servicePassword);
        """
        self._call('initFP', service_password)

    def defiscalization_fm(self, service_password: str) -> None:
        """Defiscalises the fiscal module (0xF1).

        Family notes:
        Device initialisation and fiscalisation (service operations). Each sends its passwords and
        texts as converted text fields and waits for the acknowledgement; the device checks the
        passwords and refuses what its state does not allow. Passwords are logged as "*****".

        C: int defiscalizationFM(int device, const char* servicePassword);
        """
        self._call('defiscalizationFM', service_password)

    def init_elj(self, service_password: str) -> None:
        """Initialises a new electronic journal (0xF3).

        Family notes:
        Device initialisation and fiscalisation (service operations). Each sends its passwords and
        texts as converted text fields and waits for the acknowledgement; the device checks the
        passwords and refuses what its state does not allow. Passwords are logged as "*****".

        C: int initELJ(int device, const char* servicePassword);
        """
        self._call('initELJ', service_password)

    def init_fm(self, service_password: str) -> None:
        """Initialises the fiscal module (0xF4).

        Family notes:
        Device initialisation and fiscalisation (service operations). Each sends its passwords and
        texts as converted text fields and waits for the acknowledgement; the device checks the
        passwords and refuses what its state does not allow. Passwords are logged as "*****".

        C: int initFM(int device, const char* servicePassword);
        """
        self._call('initFM', service_password)

    def inspection_enabled(self, service_password: str) -> None:
        """Enables an inspection (0xF6).

        Family notes:
        Device initialisation and fiscalisation (service operations). Each sends its passwords and
        texts as converted text fields and waits for the acknowledgement; the device checks the
        passwords and refuses what its state does not allow. Passwords are logged as "*****".

        C: int inspectionEnabled(int device, const char* servicePassword);
        """
        self._call('inspectionEnabled', service_password)

    def fiscalization(self, password: str, dkp: str) -> None:
        """Fiscalises the device with its DKP text (0xB0).

        Family notes:
        Device initialisation and fiscalisation (service operations). Each sends its passwords and
        texts as converted text fields and waits for the acknowledgement; the device checks the
        passwords and refuses what its state does not allow. Passwords are logged as "*****".

        C: int fiscalization(int device, const char* password, const char* dkp);
        """
        self._call('fiscalization', password, dkp)

    def load_ghmmc(self, image_number: int, left_spacing: int) -> None:
        """Loads the raster image image_number (0xD0).

        Family notes:
        Graphics and logos. A logo is loaded in two steps:

        1. prepareGraphicHeader() reads a Windows bitmap file with one bit per pixel (white palette
           colours are light, all others dark) and keeps it, converted into the device's raster, band
           and column formats, in the open link under imageIndex. The first image prepared under an
           index stays: preparing the same index again changes nothing that is loaded later. Nothing is
           sent; an open link is needed (KASOLINK_ERR_NOT_READY without one). It writes "Path: <file>"
           and, once the file is a bitmap, "OK" to standard output. Returns KASOLINK_ERR_LINK when the
           file cannot be read as a bitmap, KASOLINK_ERR_BITMAP_FORMAT when it has another bit depth.
           With inverse nonzero dark and light are swapped.
        2. A load sends its command frame and then the prepared image as data blocks, holding the link
           for both, so no other command can fall between them. An index never prepared is sent as the
           empty image 00 00 00 00. A failed image transfer returns KASOLINK_ERR_TCP (TCP) or
           KASOLINK_ERR_SERIAL.

        leftSpacing1..6: sent as one field, each value in two digits (5 as 05). printLogoAfterPrint:
        sent as the digit 1 (nonzero) or 0.

        C: int loadGHMMC(int device, int imageNumber, int leftSpacing);
        """
        self._call('loadGHMMC', image_number, left_spacing)

    def load_ghmmc1(self, image_number: int, left_spacing: int) -> None:
        """Loads the band image image_number (0xD2).

        Family notes:
        Graphics and logos. A logo is loaded in two steps:

        1. prepareGraphicHeader() reads a Windows bitmap file with one bit per pixel (white palette
           colours are light, all others dark) and keeps it, converted into the device's raster, band
           and column formats, in the open link under imageIndex. The first image prepared under an
           index stays: preparing the same index again changes nothing that is loaded later. Nothing is
           sent; an open link is needed (KASOLINK_ERR_NOT_READY without one). It writes "Path: <file>"
           and, once the file is a bitmap, "OK" to standard output. Returns KASOLINK_ERR_LINK when the
           file cannot be read as a bitmap, KASOLINK_ERR_BITMAP_FORMAT when it has another bit depth.
           With inverse nonzero dark and light are swapped.
        2. A load sends its command frame and then the prepared image as data blocks, holding the link
           for both, so no other command can fall between them. An index never prepared is sent as the
           empty image 00 00 00 00. A failed image transfer returns KASOLINK_ERR_TCP (TCP) or
           KASOLINK_ERR_SERIAL.

        leftSpacing1..6: sent as one field, each value in two digits (5 as 05). printLogoAfterPrint:
        sent as the digit 1 (nonzero) or 0.

        C: int loadGHMMC1(int device, int imageNumber, int leftSpacing);
        """
        self._call('loadGHMMC1', image_number, left_spacing)

    def load_ghnv(
            self,
            image_count: int,
            left_spacing1: int,
            left_spacing2: int,
            left_spacing3: int,
            left_spacing4: int,
            left_spacing5: int,
            left_spacing6: int,
            print_logo_after_print: int,
    ) -> None:
        """Loads the column images 1..imageCount after one frame (0xD1). An imageCount above 6 sends
        nothing and returns 0; 0 or less sends the frame alone. A failed image transfer writes
        "Torvo error <code>" to standard output and returns the code.

        Family notes:
        Graphics and logos. A logo is loaded in two steps:

        1. prepareGraphicHeader() reads a Windows bitmap file with one bit per pixel (white palette
           colours are light, all others dark) and keeps it, converted into the device's raster, band
           and column formats, in the open link under imageIndex. The first image prepared under an
           index stays: preparing the same index again changes nothing that is loaded later. Nothing is
           sent; an open link is needed (KASOLINK_ERR_NOT_READY without one). It writes "Path: <file>"
           and, once the file is a bitmap, "OK" to standard output. Returns KASOLINK_ERR_LINK when the
           file cannot be read as a bitmap, KASOLINK_ERR_BITMAP_FORMAT when it has another bit depth.
           With inverse nonzero dark and light are swapped.
        2. A load sends its command frame and then the prepared image as data blocks, holding the link
           for both, so no other command can fall between them. An index never prepared is sent as the
           empty image 00 00 00 00. A failed image transfer returns KASOLINK_ERR_TCP (TCP) or
           KASOLINK_ERR_SERIAL.

        leftSpacing1..6: sent as one field, each value in two digits (5 as 05). printLogoAfterPrint:
        sent as the digit 1 (nonzero) or 0.

        C: int loadGHNV(int device, int imageCount, int leftSpacing1, int leftSpacing2, int leftSpacing3, int leftSpacing4, int leftSpacing5, int leftSpacing6, int printLogoAfterPrint);
        """
        self._call('loadGHNV', image_count, left_spacing1, left_spacing2, left_spacing3, left_spacing4, left_spacing5, left_spacing6, print_logo_after_print)

    def load_ghnv2(
            self,
            image_count: int,
            left_spacing1: int,
            left_spacing2: int,
            left_spacing3: int,
            left_spacing4: int,
            left_spacing5: int,
            left_spacing6: int,
            print_logo_after_print: bool,
    ) -> None:
        """Loads each prepared column image i of 1..imageCount with a frame of its own (0xD1, the first
        field i); images not prepared are skipped. Stops at the first failure (images already sent
        stay loaded).

        Family notes:
        Graphics and logos. A logo is loaded in two steps:

        1. prepareGraphicHeader() reads a Windows bitmap file with one bit per pixel (white palette
           colours are light, all others dark) and keeps it, converted into the device's raster, band
           and column formats, in the open link under imageIndex. The first image prepared under an
           index stays: preparing the same index again changes nothing that is loaded later. Nothing is
           sent; an open link is needed (KASOLINK_ERR_NOT_READY without one). It writes "Path: <file>"
           and, once the file is a bitmap, "OK" to standard output. Returns KASOLINK_ERR_LINK when the
           file cannot be read as a bitmap, KASOLINK_ERR_BITMAP_FORMAT when it has another bit depth.
           With inverse nonzero dark and light are swapped.
        2. A load sends its command frame and then the prepared image as data blocks, holding the link
           for both, so no other command can fall between them. An index never prepared is sent as the
           empty image 00 00 00 00. A failed image transfer returns KASOLINK_ERR_TCP (TCP) or
           KASOLINK_ERR_SERIAL.

        leftSpacing1..6: sent as one field, each value in two digits (5 as 05). printLogoAfterPrint:
        sent as the digit 1 (nonzero) or 0.

        C: int loadGHNV2(int device, int imageCount, int leftSpacing1, int leftSpacing2, int leftSpacing3, int leftSpacing4, int leftSpacing5, int leftSpacing6, bool printLogoAfterPrint);
        """
        self._call('loadGHNV2', image_count, left_spacing1, left_spacing2, left_spacing3, left_spacing4, left_spacing5, left_spacing6, print_logo_after_print)

    def load_ram_bit_map(self, left_spacing: int, print_logo_after_print: int) -> None:
        """Loads the column image of index 9 as the RAM bitmap (0xD1); without one only the frame is
        sent.

        Family notes:
        Graphics and logos. A logo is loaded in two steps:

        1. prepareGraphicHeader() reads a Windows bitmap file with one bit per pixel (white palette
           colours are light, all others dark) and keeps it, converted into the device's raster, band
           and column formats, in the open link under imageIndex. The first image prepared under an
           index stays: preparing the same index again changes nothing that is loaded later. Nothing is
           sent; an open link is needed (KASOLINK_ERR_NOT_READY without one). It writes "Path: <file>"
           and, once the file is a bitmap, "OK" to standard output. Returns KASOLINK_ERR_LINK when the
           file cannot be read as a bitmap, KASOLINK_ERR_BITMAP_FORMAT when it has another bit depth.
           With inverse nonzero dark and light are swapped.
        2. A load sends its command frame and then the prepared image as data blocks, holding the link
           for both, so no other command can fall between them. An index never prepared is sent as the
           empty image 00 00 00 00. A failed image transfer returns KASOLINK_ERR_TCP (TCP) or
           KASOLINK_ERR_SERIAL.

        leftSpacing1..6: sent as one field, each value in two digits (5 as 05). printLogoAfterPrint:
        sent as the digit 1 (nonzero) or 0.

        C: int loadRAMBitMap(int device, int leftSpacing, int printLogoAfterPrint);
        """
        self._call('loadRAMBitMap', left_spacing, print_logo_after_print)

    def print_graphic(self, print_type: int, graphic_index: int, image_data: bytes) -> None:
        """Prints image_data_byte_size bytes of image data encoded by the host (0xDE), sent unchanged;
        a size of 0 or less (or NULL data) sends the empty image.

        Family notes:
        Graphics and logos. A logo is loaded in two steps:

        1. prepareGraphicHeader() reads a Windows bitmap file with one bit per pixel (white palette
           colours are light, all others dark) and keeps it, converted into the device's raster, band
           and column formats, in the open link under imageIndex. The first image prepared under an
           index stays: preparing the same index again changes nothing that is loaded later. Nothing is
           sent; an open link is needed (KASOLINK_ERR_NOT_READY without one). It writes "Path: <file>"
           and, once the file is a bitmap, "OK" to standard output. Returns KASOLINK_ERR_LINK when the
           file cannot be read as a bitmap, KASOLINK_ERR_BITMAP_FORMAT when it has another bit depth.
           With inverse nonzero dark and light are swapped.
        2. A load sends its command frame and then the prepared image as data blocks, holding the link
           for both, so no other command can fall between them. An index never prepared is sent as the
           empty image 00 00 00 00. A failed image transfer returns KASOLINK_ERR_TCP (TCP) or
           KASOLINK_ERR_SERIAL.

        leftSpacing1..6: sent as one field, each value in two digits (5 as 05). printLogoAfterPrint:
        sent as the digit 1 (nonzero) or 0.

        C: int printGraphic(int device, int printType, int graphicIndex, const char* imageData, int imageDataByteSize);
        """
        self._call('printGraphic', print_type, graphic_index, image_data)

    def print_bc(self, code_type: int, code: str) -> None:
        """Prints a barcode (0x37).

        Family notes:
        Barcodes, QR codes, display and free text. Texts are converted on a serial link; code types,
        sizes and display types are the device's.

        C: int printBC(int device, int codeType, const char* code);
        """
        self._call('printBC', code_type, code)

    def set_bc_parm(self, text_position: int, text_font: int, height: int, width: int) -> None:
        """Barcode print settings (0xD5).

        Family notes:
        Barcodes, QR codes, display and free text. Texts are converted on a serial link; code types,
        sizes and display types are the device's.

        C: int setBCparm(int device, int textPosition, int textFont, int height, int width);
        """
        self._call('setBCparm', text_position, text_font, height, width)

    def set_qr_parm(
            self,
            model: int,
            module_width: int,
            error_correction_level: int,
            left_margin: int,
            view_mode: int,
    ) -> None:
        """QR code print settings (0xEC).

        Family notes:
        Barcodes, QR codes, display and free text. Texts are converted on a serial link; code types,
        sizes and display types are the device's.

        C: int setQRparm(int device, int model, int moduleWidth, int errorCorrectionLevel, int leftMargin, int viewMode);
        """
        self._call('setQRparm', model, module_width, error_correction_level, left_margin, view_mode)

    def print_qr_code(self, text: str) -> None:
        """Prints a QR code (0xED): the frame, then text as data blocks of up to 256 bytes, with no
        other command between them. An empty text sends the frame alone.

        Family notes:
        Barcodes, QR codes, display and free text. Texts are converted on a serial link; code types,
        sizes and display types are the device's.

        C: int printQRCode(int device, const char* text);
        """
        self._call('printQRCode', text)

    def print_display(self, display_type: int, esc_sequence: str, text: str) -> None:
        """Writes text to a display (0xC5), after the device's escape sequence esc_sequence.

        Family notes:
        Barcodes, QR codes, display and free text. Texts are converted on a serial link; code types,
        sizes and display types are the device's.

        C: int printDisplay(int device, int displayType, const char* escSequence, const char* text);
        """
        self._call('printDisplay', display_type, esc_sequence, text)

    def clear_display(self, display_type: int, esc_sequence: str) -> None:
        """Clears a display (0xC6).

        Family notes:
        Barcodes, QR codes, display and free text. Texts are converted on a serial link; code types,
        sizes and display types are the device's.

        C: int clearDisplay(int device, int displayType, const char* escSequence);
        """
        self._call('clearDisplay', display_type, esc_sequence)

    def print_announcement(self, row_number: int, text: str) -> None:
        """Prints a line of free text (0x31); printAnnouncementNF sends the same fields with 0x32.

        Family notes:
        Barcodes, QR codes, display and free text. Texts are converted on a serial link; code types,
        sizes and display types are the device's.

        C: int printAnnouncement(int device, int rowNumber, const char* text);
        """
        self._call('printAnnouncement', row_number, text)

    def print_announcement_nf(self, row_number: int, text: str) -> None:
        """Prints a line of free text (0x31); printAnnouncementNF sends the same fields with 0x32.

        Family notes:
        Barcodes, QR codes, display and free text. Texts are converted on a serial link; code types,
        sizes and display types are the device's.

        C: int printAnnouncementNF(int device, int rowNumber, const char* text);
        """
        self._call('printAnnouncementNF', row_number, text)


class ReceiptCommands:
    """The exports that take a row number, on the next row of an open receipt."""

    _printer: Any

    def _take_row(self) -> int:
        raise NotImplementedError

    def item_sale(
            self,
            commodity_name: str,
            total_price: float,
            vat: str,
            amount: float,
            unit_price: float,
            unit: str,
    ) -> None:
        """Printer.item_sale on the receipt's next row."""
        self._printer.item_sale(self._take_row(), commodity_name, total_price, vat, amount, unit_price, unit)

    def item_sale_int(
            self,
            commodity_name: str,
            total_price: int,
            vat: str,
            amount: int,
            unit_price: int,
            unit: str,
    ) -> None:
        """Printer.item_sale_int on the receipt's next row."""
        self._printer.item_sale_int(self._take_row(), commodity_name, total_price, vat, amount, unit_price, unit)

    def item_sale_str(
            self,
            commodity_name: str,
            total_price: str,
            vat: str,
            amount: str,
            unit_price: str,
            unit: str,
    ) -> None:
        """Printer.item_sale_str on the receipt's next row."""
        self._printer.item_sale_str(self._take_row(), commodity_name, total_price, vat, amount, unit_price, unit)

    def item_void(
            self,
            commodity_name: str,
            total_price: float,
            vat: str,
            amount: float,
            unit_price: float,
            unit: str,
            receipt_number: str,
    ) -> None:
        """Printer.item_void on the receipt's next row."""
        self._printer.item_void(self._take_row(), commodity_name, total_price, vat, amount, unit_price, unit, receipt_number)

    def item_void_int(
            self,
            commodity_name: str,
            total_price: int,
            vat: str,
            amount: int,
            unit_price: int,
            unit: str,
            receipt_number: str,
    ) -> None:
        """Printer.item_void_int on the receipt's next row."""
        self._printer.item_void_int(self._take_row(), commodity_name, total_price, vat, amount, unit_price, unit, receipt_number)

    def item_void_str(
            self,
            commodity_name: str,
            total_price: str,
            vat: str,
            amount: str,
            unit_price: str,
            unit: str,
            receipt_number: str,
    ) -> None:
        """Printer.item_void_str on the receipt's next row."""
        self._printer.item_void_str(self._take_row(), commodity_name, total_price, vat, amount, unit_price, unit, receipt_number)

    def item_return(
            self,
            commodity_name: str,
            total_price: float,
            vat: str,
            amount: float,
            unit_price: float,
            unit: str,
            receipt_number: str,
    ) -> None:
        """Printer.item_return on the receipt's next row."""
        self._printer.item_return(self._take_row(), commodity_name, total_price, vat, amount, unit_price, unit, receipt_number)

    def item_return_int(
            self,
            commodity_name: str,
            total_price: int,
            vat: str,
            amount: int,
            unit_price: int,
            unit: str,
            receipt_number: str,
    ) -> None:
        """Printer.item_return_int on the receipt's next row."""
        self._printer.item_return_int(self._take_row(), commodity_name, total_price, vat, amount, unit_price, unit, receipt_number)

    def item_return_str(
            self,
            commodity_name: str,
            total_price: str,
            vat: str,
            amount: str,
            unit_price: str,
            unit: str,
            receipt_number: str,
    ) -> None:
        """Printer.item_return_str on the receipt's next row."""
        self._printer.item_return_str(self._take_row(), commodity_name, total_price, vat, amount, unit_price, unit, receipt_number)

    def item_negative(
            self,
            commodity_name: str,
            total_price: float,
            vat: str,
            amount: float,
            unit_price: float,
            unit: str,
    ) -> None:
        """Printer.item_negative on the receipt's next row."""
        self._printer.item_negative(self._take_row(), commodity_name, total_price, vat, amount, unit_price, unit)

    def item_negative_int(
            self,
            commodity_name: str,
            total_price: int,
            vat: str,
            amount: int,
            unit_price: int,
            unit: str,
    ) -> None:
        """Printer.item_negative_int on the receipt's next row."""
        self._printer.item_negative_int(self._take_row(), commodity_name, total_price, vat, amount, unit_price, unit)

    def item_negative_str(
            self,
            commodity_name: str,
            total_price: str,
            vat: str,
            amount: str,
            unit_price: str,
            unit: str,
    ) -> None:
        """Printer.item_negative_str on the receipt's next row."""
        self._printer.item_negative_str(self._take_row(), commodity_name, total_price, vat, amount, unit_price, unit)

    def item_discount(
            self,
            description: str,
            operation_type: int,
            discount_value: float,
            vat: str,
    ) -> None:
        """Printer.item_discount on the receipt's next row."""
        self._printer.item_discount(self._take_row(), description, operation_type, discount_value, vat)

    def item_discount_int(
            self,
            description: str,
            operation_type: int,
            discount_value: int,
            vat: str,
    ) -> None:
        """Printer.item_discount_int on the receipt's next row."""
        self._printer.item_discount_int(self._take_row(), description, operation_type, discount_value, vat)

    def item_discount_str(
            self,
            description: str,
            operation_type: int,
            discount_value: str,
            vat: str,
    ) -> None:
        """Printer.item_discount_str on the receipt's next row."""
        self._printer.item_discount_str(self._take_row(), description, operation_type, discount_value, vat)

    def item_discount2(
            self,
            description: str,
            operation_type: int,
            discount_value: float,
            vat: str,
            discount_total_value: float,
    ) -> None:
        """Printer.item_discount2 on the receipt's next row."""
        self._printer.item_discount2(self._take_row(), description, operation_type, discount_value, vat, discount_total_value)

    def item_discount2_int(
            self,
            description: str,
            operation_type: int,
            discount_value: int,
            vat: str,
            discount_total_value: int,
    ) -> None:
        """Printer.item_discount2_int on the receipt's next row."""
        self._printer.item_discount2_int(self._take_row(), description, operation_type, discount_value, vat, discount_total_value)

    def item_discount2_str(
            self,
            description: str,
            operation_type: int,
            discount_value: str,
            vat: str,
            discount_total_value: str,
    ) -> None:
        """Printer.item_discount2_str on the receipt's next row."""
        self._printer.item_discount2_str(self._take_row(), description, operation_type, discount_value, vat, discount_total_value)

    def sub_total(self, description: str, operation_type: int) -> None:
        """Printer.sub_total on the receipt's next row."""
        self._printer.sub_total(self._take_row(), description, operation_type)

    def sub_total_discount(
            self,
            description: str,
            operation_type: int,
            discount_value: float,
            vat: str,
    ) -> None:
        """Printer.sub_total_discount on the receipt's next row."""
        self._printer.sub_total_discount(self._take_row(), description, operation_type, discount_value, vat)

    def sub_total_discount_int(
            self,
            description: str,
            operation_type: int,
            discount_value: int,
            vat: str,
    ) -> None:
        """Printer.sub_total_discount_int on the receipt's next row."""
        self._printer.sub_total_discount_int(self._take_row(), description, operation_type, discount_value, vat)

    def sub_total_discount_str(
            self,
            description: str,
            operation_type: int,
            discount_value: str,
            vat: str,
    ) -> None:
        """Printer.sub_total_discount_str on the receipt's next row."""
        self._printer.sub_total_discount_str(self._take_row(), description, operation_type, discount_value, vat)

    def sub_total_discount2(
            self,
            description: str,
            operation_type: int,
            discount_value: float,
            discount_total_value: float,
            vat: str,
    ) -> None:
        """Printer.sub_total_discount2 on the receipt's next row."""
        self._printer.sub_total_discount2(self._take_row(), description, operation_type, discount_value, discount_total_value, vat)

    def sub_total_discount2_int(
            self,
            description: str,
            operation_type: int,
            discount_value: int,
            discount_total_value: int,
            vat: str,
    ) -> None:
        """Printer.sub_total_discount2_int on the receipt's next row."""
        self._printer.sub_total_discount2_int(self._take_row(), description, operation_type, discount_value, discount_total_value, vat)

    def sub_total_discount2_str(
            self,
            description: str,
            operation_type: int,
            discount_value: str,
            discount_total_value: str,
            vat: str,
    ) -> None:
        """Printer.sub_total_discount2_str on the receipt's next row."""
        self._printer.sub_total_discount2_str(self._take_row(), description, operation_type, discount_value, discount_total_value, vat)

    def payment(
            self,
            payment_number: int,
            total: float,
            payed_amount: float,
            exchange_rate: float,
            description: str,
    ) -> None:
        """Printer.payment on the receipt's next row."""
        self._printer.payment(self._take_row(), payment_number, total, payed_amount, exchange_rate, description)

    def payment_int(
            self,
            payment_number: int,
            total: int,
            payed_amount: int,
            exchange_rate: int,
            description: str,
    ) -> None:
        """Printer.payment_int on the receipt's next row."""
        self._printer.payment_int(self._take_row(), payment_number, total, payed_amount, exchange_rate, description)

    def payment_str(
            self,
            payment_number: int,
            total: str,
            payed_amount: str,
            exchange_rate: str,
            description: str,
    ) -> None:
        """Printer.payment_str on the receipt's next row."""
        self._printer.payment_str(self._take_row(), payment_number, total, payed_amount, exchange_rate, description)

    def payment1(
            self,
            payment_number: int,
            total: float,
            payed_amount: float,
            exchange_rate: float,
            description: str,
    ) -> None:
        """Printer.payment1 on the receipt's next row."""
        self._printer.payment1(self._take_row(), payment_number, total, payed_amount, exchange_rate, description)

    def payment1_int(
            self,
            payment_number: int,
            total: int,
            payed_amount: int,
            exchange_rate: int,
            description: str,
    ) -> None:
        """Printer.payment1_int on the receipt's next row."""
        self._printer.payment1_int(self._take_row(), payment_number, total, payed_amount, exchange_rate, description)

    def payment2(
            self,
            payment_number: int,
            total: float,
            payed_amount: float,
            exchange_rate: float,
            description: str,
            total_payed_amount: float,
    ) -> None:
        """Printer.payment2 on the receipt's next row."""
        self._printer.payment2(self._take_row(), payment_number, total, payed_amount, exchange_rate, description, total_payed_amount)

    def payment2_int(
            self,
            payment_number: int,
            total: int,
            payed_amount: int,
            exchange_rate: int,
            description: str,
            total_payed_amount: int,
    ) -> None:
        """Printer.payment2_int on the receipt's next row."""
        self._printer.payment2_int(self._take_row(), payment_number, total, payed_amount, exchange_rate, description, total_payed_amount)

    def deposite_in_drawer(
            self,
            description: str,
            operation_type: int,
            amount: float,
            payment_number: int,
    ) -> None:
        """Printer.deposite_in_drawer on the receipt's next row."""
        self._printer.deposite_in_drawer(self._take_row(), description, operation_type, amount, payment_number)

    def deposite_in_drawer_int(
            self,
            description: str,
            operation_type: int,
            amount: int,
            payment_number: int,
    ) -> None:
        """Printer.deposite_in_drawer_int on the receipt's next row."""
        self._printer.deposite_in_drawer_int(self._take_row(), description, operation_type, amount, payment_number)

    def deposite_in_drawer_str(
            self,
            description: str,
            operation_type: int,
            amount: str,
            payment_number: int,
    ) -> None:
        """Printer.deposite_in_drawer_str on the receipt's next row."""
        self._printer.deposite_in_drawer_str(self._take_row(), description, operation_type, amount, payment_number)
