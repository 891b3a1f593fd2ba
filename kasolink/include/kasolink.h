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
 *   export called with no link open writes its call-log line and returns KASOLINK_ERR_NOT_READY.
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
/** Protocol violation: a reply or block byte not allowed at that point, or an oversized answer. */
#define KASOLINK_ERR_PROTOCOL (-10002)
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
KASOLINK_API int paragonBegin(int device, int row, int saleType, int commType, int paragonType,
                              int recapitulation, int graphicsHeader);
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

#ifdef __cplusplus
}
#endif

#endif /* KASOLINK_H */
