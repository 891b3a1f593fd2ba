// SerialPort over the Win32 communications API: an exclusive overlapped handle, the line set up
// through a DCB (RTS/CTS handshake, DTR enabled), read time-outs off, modem status, PurgeComm and
// EscapeCommFunction.
//
// Every read and write is an overlapped operation that the calling thread waits for with the
// caller's time; an operation still pending at the deadline is cancelled. So a silent device, a
// full output queue or a line held by flow control never blocks the host's thread beyond the wait
// it asked for, and the library starts no thread of its own.
#include <windows.h>

#include <algorithm>
#include <chrono>
#include <string>

#include "link/serial_port.h"

namespace kasolink::link {

namespace {

using Clock = std::chrono::steady_clock;

// Events the port reports (receive character, transmit buffer empty, CTS, DSR and carrier change,
// break, line error, ring). Nothing waits for them; they are set as the line's usual mask.
constexpr DWORD kEventMask = EV_RXCHAR | EV_TXEMPTY | EV_CTS | EV_DSR | EV_RLSD | EV_BREAK | EV_ERR | EV_RING;

// Waits for the overlapped operation on `port` until `deadline`. An operation still pending then is
// cancelled; one that completed meanwhile keeps its result. Returns Ok with `moved` bytes,
// TimedOut, or Failed with `err` set.
PortStatus finishOverlapped(HANDLE port, OVERLAPPED& op, Clock::time_point deadline, DWORD& moved, DWORD& err) {
  for (;;) {
    auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
    DWORD waitMs = left > 0 ? static_cast<DWORD>(left) : 0;
    DWORD woke = ::WaitForSingleObject(op.hEvent, waitMs);
    if (woke == WAIT_OBJECT_0) break;
    if (woke != WAIT_TIMEOUT) {
      err = ::GetLastError();
      ::CancelIoEx(port, &op);
      ::GetOverlappedResult(port, &op, &moved, TRUE);
      return PortStatus::Failed;
    }
    // A wait reported as over is over only at the deadline (the system's timer is coarse).
    if (Clock::now() < deadline) continue;
    ::CancelIoEx(port, &op);
    break;
  }
  if (::GetOverlappedResult(port, &op, &moved, TRUE)) return moved > 0 ? PortStatus::Ok : PortStatus::TimedOut;
  err = ::GetLastError();
  return err == ERROR_OPERATION_ABORTED ? PortStatus::TimedOut : PortStatus::Failed;
}

// Reads (`reading`) or writes `count` bytes as an overlapped operation signalled through `done`,
// waiting for it until `deadline`. Returns Ok with `moved` bytes, TimedOut, or Failed with `err`.
PortStatus transfer(HANDLE port, HANDLE done, bool reading, void* bytes, DWORD count, Clock::time_point deadline,
                    DWORD& moved, DWORD& err) {
  OVERLAPPED op{};
  op.hEvent = done;
  ::ResetEvent(done);
  moved = 0;
  const BOOL finished =
      reading ? ::ReadFile(port, bytes, count, &moved, &op) : ::WriteFile(port, bytes, count, &moved, &op);
  if (finished) return moved > 0 ? PortStatus::Ok : PortStatus::TimedOut;
  err = ::GetLastError();
  if (err != ERROR_IO_PENDING) return PortStatus::Failed;
  return finishOverlapped(port, op, deadline, moved, err);
}

// Modem-status requests refused by ports without modem lines.
bool meansNoModemLines(DWORD err) {
  return err == ERROR_INVALID_FUNCTION || err == ERROR_NOT_SUPPORTED || err == ERROR_INVALID_PARAMETER;
}

}  // namespace

struct SerialPort::System {
  HANDLE port;
  HANDLE readDone;  // manual-reset events of the overlapped operations
  HANDLE writeDone;
};

std::string systemPortName(const std::string& storedName) {
  return comPortNumber(storedName) > 0 ? storedName : std::string();
}

const int SerialPort::kNotOpenError = ERROR_INVALID_HANDLE;
const int SerialPort::kNotFoundError = ERROR_FILE_NOT_FOUND;

PortStatus SerialPort::open(const std::string& path, int baudRate, StopBits stopBits) {
  if (isOpen()) return fail(ERROR_BUSY);
  if (baudRate != 57600 && baudRate != 115200) return fail(ERROR_INVALID_PARAMETER);

  HANDLE port = ::CreateFileA(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0 /* exclusive */, nullptr, OPEN_EXISTING,
                              FILE_FLAG_OVERLAPPED, nullptr);
  if (port == INVALID_HANDLE_VALUE) return fail(static_cast<int>(::GetLastError()));
  HANDLE readDone = ::CreateEventA(nullptr, TRUE, FALSE, nullptr);
  HANDLE writeDone = ::CreateEventA(nullptr, TRUE, FALSE, nullptr);
  auto abandon = [&](DWORD err) {
    if (readDone) ::CloseHandle(readDone);
    if (writeDone) ::CloseHandle(writeDone);
    ::CloseHandle(port);
    return fail(static_cast<int>(err));
  };
  if (!readDone || !writeDone) return abandon(::GetLastError());

  const DWORD queueBytes = static_cast<DWORD>(baudRate / 2);
  if (!::SetupComm(port, queueBytes, queueBytes)) return abandon(::GetLastError());

  DCB dcb{};
  dcb.DCBlength = sizeof dcb;
  if (!::GetCommState(port, &dcb)) return abandon(::GetLastError());
  dcb.BaudRate = static_cast<DWORD>(baudRate);
  dcb.fBinary = TRUE;
  dcb.ByteSize = 8;
  dcb.Parity = NOPARITY;
  dcb.fParity = FALSE;
  dcb.StopBits = stopBits == StopBits::One ? ONESTOPBIT : stopBits == StopBits::Two ? TWOSTOPBITS : ONE5STOPBITS;
  dcb.fOutxCtsFlow = TRUE;
  dcb.fOutxDsrFlow = FALSE;
  dcb.fDtrControl = DTR_CONTROL_ENABLE;
  dcb.fDsrSensitivity = FALSE;
  dcb.fRtsControl = RTS_CONTROL_HANDSHAKE;
  dcb.fOutX = FALSE;
  dcb.fInX = FALSE;
  dcb.fErrorChar = FALSE;
  dcb.fNull = FALSE;
  dcb.fAbortOnError = FALSE;
  dcb.EvtChar = 0x0A;
  dcb.EofChar = 0x04;
  if (!::SetCommState(port, &dcb)) return abandon(::GetLastError());

  // No read time-outs: a read waits until its bytes have arrived, and each read is bounded by the
  // caller's wait instead.
  COMMTIMEOUTS timeouts{};
  if (!::SetCommTimeouts(port, &timeouts)) return abandon(::GetLastError());
  if (!::SetCommMask(port, kEventMask)) return abandon(::GetLastError());
  if (!::PurgeComm(port, PURGE_RXABORT | PURGE_RXCLEAR | PURGE_TXABORT | PURGE_TXCLEAR))
    return abandon(::GetLastError());
  // DTR tells the device that the host is there. Ports without modem lines refuse the request,
  // so its result is not checked: such a port still works as a three-wire link.
  (void)::EscapeCommFunction(port, SETDTR);

  system = new System{port, readDone, writeDone};
  return PortStatus::Ok;
}

PortStatus SerialPort::close() {
  if (!isOpen()) return PortStatus::Ok;
  System* open = system;
  system = nullptr;
  rxAvail = rxPos = 0;
  ::CloseHandle(open->readDone);
  ::CloseHandle(open->writeDone);
  const bool closed = ::CloseHandle(open->port);
  delete open;
  return closed ? PortStatus::Ok : fail(static_cast<int>(::GetLastError()));
}

PortStatus SerialPort::receive(uint8_t* bytes, size_t size, size_t& done, int waitMs) {
  auto deadline = Clock::now() + std::chrono::milliseconds(waitMs > 0 ? waitMs : 0);
  // Bytes already in the driver's queue are taken in one read, which then completes at once; with
  // none waiting a one-byte read waits for the next.
  DWORD lineErrors = 0;
  COMSTAT queue{};
  if (!::ClearCommError(system->port, &lineErrors, &queue)) return fail(static_cast<int>(::GetLastError()));
  DWORD want = queue.cbInQue > 0 ? static_cast<DWORD>(std::min<size_t>(queue.cbInQue, size)) : 1;

  DWORD moved = 0;
  DWORD err = 0;
  PortStatus status = transfer(system->port, system->readDone, true, bytes, want, deadline, moved, err);
  if (status == PortStatus::Failed) return fail(static_cast<int>(err));
  if (status == PortStatus::Ok) done = moved;
  return status;
}

PortStatus SerialPort::writeByte(uint8_t byte, int waitMs) {
  if (!isOpen()) return fail(kNotOpenError);
  auto deadline = Clock::now() + std::chrono::milliseconds(waitMs > 0 ? waitMs : 0);
  DWORD moved = 0;
  DWORD err = 0;
  PortStatus status = transfer(system->port, system->writeDone, false, &byte, 1, deadline, moved, err);
  return status == PortStatus::Failed ? fail(static_cast<int>(err)) : status;
}

PortStatus SerialPort::purge() {
  if (!isOpen()) return fail(kNotOpenError);
  rxAvail = rxPos = 0;
  if (!::PurgeComm(system->port, PURGE_RXABORT | PURGE_RXCLEAR | PURGE_TXABORT | PURGE_TXCLEAR))
    return fail(static_cast<int>(::GetLastError()));
  return PortStatus::Ok;
}

PortStatus SerialPort::readModemStatus(ModemStatus& status) {
  if (!isOpen()) return fail(kNotOpenError);
  DWORD lines = 0;
  if (!::GetCommModemStatus(system->port, &lines)) {
    const DWORD err = ::GetLastError();
    if (meansNoModemLines(err)) {
      status = ModemStatus{true, true};
      return PortStatus::Ok;
    }
    return fail(static_cast<int>(err));
  }
  status.cts = (lines & MS_CTS_ON) != 0;
  status.dsr = (lines & MS_DSR_ON) != 0;
  return PortStatus::Ok;
}

}  // namespace kasolink::link
