// Reading and writing the --state file (layout in state_file.h).
#include "sim/state_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <vector>

#include "sim/durable_file.h"

namespace kasolink::sim {

namespace {

// Turns a DeviceState into lines of escaped tokens and back, and puts such text on disk in one
// step. serializeState sends its records through Writer::row, which escapes the tokens; parseState
// splits each line at blanks, unescapes the pieces and chooses the record by its first token and
// token count. Both sides share textFields and numberFields, so those names cannot drift apart,
// but the other records are spelled out twice and must be changed in both functions together.
// writeFileAtomically knows nothing of the format and takes any bytes.
constexpr const char* kMagic = "kasolink-sim-state 1";

// Escaping blanks and newlines is what lets the reader split on them without looking inside a
// token. For example "10 %" becomes "=10%20%25".
std::string escape(const std::string& value) {
  static const char hex[] = "0123456789ABCDEF";
  std::string out = "=";
  for (char c : value) {
    // Without the cast, a byte such as 0xE1 could be a negative char, pass the b <= 0x20 test and
    // then index hex out of range. As unsigned it gives "%E1".
    const auto b = static_cast<unsigned char>(c);
    if (b <= 0x20 || b >= 0x7F || b == '%') {
      out += '%';
      out += hex[b >> 4];
      out += hex[b & 15];
    } else {
      out += c;
    }
  }
  return out;
}

// Returns -1 for a character that is no hex digit. Lower case is accepted too, although escape()
// writes upper case only.
int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// Reverses escape(): "=a%20b" gives 'a', then 2 * 16 + 0 = 32, a blank, then 'b'. On false, out
// may already hold the part decoded so far.
bool unescape(const std::string& token, std::string& out) {
  if (token.empty() || token[0] != '=') return false;
  out.clear();
  for (size_t i = 1; i < token.size(); ++i) {
    if (token[i] != '%') {
      out += token[i];
      continue;
    }
    // Both digits must lie inside the token. "=%4" has size 3 and its '%' at 1, so 1 + 2 >= 3
    // refuses it before token[3] is used as a digit.
    if (i + 2 >= token.size()) return false;
    const int hi = hexDigit(token[i + 1]), lo = hexDigit(token[i + 2]);
    if (hi < 0 || lo < 0) return false;
    out += static_cast<char>(hi * 16 + lo);
    // Skips the two digits; the loop's own ++i then steps past the '%'.
    i += 2;
  }
  return true;
}

class Writer {
 public:
  // Puts the separating blank before each token but the first, so a row has no trailing blank,
  // which the reader would take for an empty token and refuse.
  void row(std::initializer_list<std::string> tokens) {
    bool first = true;
    for (const auto& t : tokens) {
      if (!first) out += ' ';
      out += escape(t);
      first = false;
    }
    out += '\n';
  }
  std::string out;
};

std::string num(int64_t v) { return std::to_string(v); }

// The named texts and numbers of the state, for the writer and the reader alike.
template <class State>
auto textFields(State& s) {
  // For a const state the pointers in the array come out as pointers to const, so serializeState
  // can only read through them, while parseState gets writable ones from the same table.
  auto& st = s.settings;
  using Text = decltype(&st.email);
  // The array size must equal the number of entries. A larger one would end in null names and null
  // pointers, which the loops over the table would use. A new text needs only a row here to be
  // both written and read.
  return std::array<std::pair<const char*, Text>, 18>{{{"dkp", &s.counters.dkp},
                                                       {"vatValidFrom", &st.vatValidFrom},
                                                       {"additionalHeader", &st.additionalHeader},
                                                       {"additionalFooter", &st.additionalFooter},
                                                       {"superFooter", &st.superFooter},
                                                       {"preline", &st.preline},
                                                       {"postline", &st.postline},
                                                       {"escapeSequence", &st.escapeSequence},
                                                       {"dispParameter", &st.dispParameter},
                                                       {"location", &st.location},
                                                       {"email", &st.email},
                                                       {"smtpType", &st.smtpType},
                                                       {"smtpAddress", &st.smtpAddress},
                                                       {"smtpDir", &st.smtpDir},
                                                       {"autKeyPath", &st.autKeyPath},
                                                       {"pchduType", &st.pchduType},
                                                       {"pchduTitle", &st.pchduTitle},
                                                       {"subjectIdPath", &st.subjectIdPath}}};
}

template <class State>
auto numberFields(State& s) {
  auto& st = s.settings;
  using Number = decltype(&st.baud);
  // The fields must all have the type of baud, because the array holds one pointer type, and
  // parseState stores into them through an int64_t pointer.
  return std::array<std::pair<const char*, Number>, 9>{{{"printerType", &st.printerType},
                                                        {"printFormat", &st.printFormat},
                                                        {"columns", &st.columns},
                                                        {"baud", &st.baud},
                                                        {"deltaSI", &st.deltaSI},
                                                        {"dispF", &st.dispF},
                                                        {"dispT", &st.dispT},
                                                        {"euroRate", &st.euroRate},
                                                        {"smtpPort", &st.smtpPort}}};
}

// The whole text must be one number: from_chars stops at the first character that does not fit, so
// "12x" leaves ptr short of end and fails. Empty text, a leading '+' or blank and a value beyond
// int64_t fail as well.
bool toInt(const std::string& text, int64_t& value) {
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, value);
  return ec == std::errc() && ptr == end;
}

}  // namespace

// Flags are written as 0 or 1 through num(). Closures, documents and packets go out in container
// order, which parseState keeps by appending.
std::string serializeState(const DeviceState& s) {
  Writer w;
  w.out = std::string(kMagic) + "\n";
  const Counters& c = s.counters;
  w.row({"counter", "lastDocument", num(c.lastDocument)});
  w.row({"counter", "lastReceipt", num(c.lastReceipt)});
  w.row({"counter", "closures", num(c.closures)});
  w.row({"counter", "dayOpen", num(c.dayOpen)});
  w.row({"counter", "saleMode", num(c.saleMode)});
  w.row({"counter", "dayReceipts", num(c.dayReceipts)});
  w.row({"counter", "dayTotal", num(c.dayTotal)});
  w.row({"counter", "grandTotal", num(c.grandTotal)});
  w.row({"counter", "fiscalized", num(c.fiscalized)});
  w.row({"counter", "journalCardClosed", num(c.journalCardClosed)});
  w.row({"counter", "journalCard", num(c.journalCard)});
  w.row({"counter", "lastPacket", num(c.lastPacket)});
  w.row({"counter", "clockOffset", num(c.clockOffset)});
  for (int i = 0; i < kVatLetterCount; ++i) {
    w.row({"dayvat", num(i), num(c.dayVatTotals[static_cast<size_t>(i)])});
  }
  for (const auto& [type, cents] : c.drawer) w.row({"drawer", num(type), num(cents)});

  const Settings& st = s.settings;
  for (int i = 0; i < kVatLetterCount; ++i) {
    const VatRate& v = st.vat[static_cast<size_t>(i)];
    w.row({"vat", num(i), num(v.defined), num(v.rate), v.reverseConstant});
  }
  for (const auto& [row, text] : st.headers) w.row({"header", num(row), text});
  for (const auto& [name, value] : textFields(s)) w.row({"text", name, *value});
  for (const auto& [name, value] : numberFields(s)) w.row({"setting", name, num(*value)});
  for (const auto& [n, p] : st.paymentTypes) {
    w.row({"ptype", num(n), p.name, num(p.minCurrency), num(p.overPay)});
  }
  for (const auto& [k, v] : st.parameters) w.row({"param", num(k), num(v)});
  for (const auto& [k, v] : st.pParameters) w.row({"pparam", num(k), num(v)});
  for (const Closure& z : s.closures) {
    std::string totals;
    // Joins the totals with commas inside one token, so 100, 0 and 25 become "100,0,25". The text
    // is empty only before the first value, since num() never returns an empty string.
    for (int64_t v : z.vatTotals) totals += (totals.empty() ? "" : ",") + num(v);
    w.row({"closure", num(z.number), num(z.time), num(z.total), totals, num(z.receipts), num(z.firstDocument),
           num(z.lastDocument)});
  }
  for (const Document& d : s.journal) {
    // The type is written as a one-character string, and escape() covers it even if it is a blank
    // or control byte. The reader insists on exactly one byte after unescaping.
    w.row({"doc", num(d.number), std::string(1, d.type), num(d.time), num(d.receiptNumber), num(d.day), d.serial,
           num(d.total), num(d.cancelled), d.paper, d.records});
  }
  for (const Packet& p : s.unsentPackets) w.row({"packet", num(p.number), num(p.document)});
  for (const auto& [store, images] : s.images) {
    for (const auto& [index, bytes] : images) w.row({"image", store, num(index), bytes});
  }
  return w.out;
}

// A wrong first line leaves s untouched. After that s is reset and filled as the lines are read,
// so on a later failure it holds only the records before the bad one and is no usable state.
// Records that set a field or map entry overwrite an earlier one with the same key, while
// closures, documents and packets are appended.
bool parseState(const std::string& text, DeviceState& s, std::string& error) {
  size_t pos = 0, lineNo = 0;
  auto nextLine = [&](std::string& line) {
    if (pos >= text.size()) return false;
    size_t end = text.find('\n', pos);
    // The last line may lack its newline. pos then ends up past the text, so the next call returns
    // false; a newline at the very end likewise yields no extra empty line.
    if (end == std::string::npos) end = text.size();
    line = text.substr(pos, end - pos);
    pos = end + 1;
    ++lineNo;
    return true;
  };
  std::string line;
  if (!nextLine(line) || line != kMagic) {
    error = "not a kasolink-sim state file";
    return false;
  }
  s = DeviceState{};
  // Headers and payment types present in a fresh DeviceState are dropped, so that only those the
  // file lists remain and a deleted one does not come back.
  s.settings.headers.clear();
  s.settings.paymentTypes.clear();
  std::vector<std::string> t;
  auto fail = [&](const char* what) {
    error = "line " + std::to_string(lineNo) + ": " + what;
    return false;
  };
  while (nextLine(line)) {
    if (line.empty()) continue;
    t.clear();
    size_t start = 0;
    // The bound is <= so that a trailing blank yields one more, empty token, which unescape()
    // refuses. A line without one ends the loop with start at size + 1.
    while (start <= line.size()) {
      size_t end = line.find(' ', start);
      if (end == std::string::npos) end = line.size();
      std::string value;
      if (!unescape(line.substr(start, end - start), value)) return fail("bad token");
      t.push_back(std::move(value));
      start = end + 1;
    }
    // Runs parallel to t, so n[i] is the number in t[i]. A position not passed to ints() stays 0
    // and must not be read as a value.
    std::vector<int64_t> n(t.size(), 0);
    // Converts the tokens at the given positions and fails at the first that is absent or no
    // integer. As the last operand before the range checks, it guarantees that n is filled when
    // they look at it.
    auto ints = [&](std::initializer_list<size_t> idx) {
      for (size_t i : idx) {
        if (i >= t.size() || !toInt(t[i], n[i])) return false;
      }
      return true;
    };
    // t has at least one token here, because empty lines were skipped above.
    const std::string& key = t[0];
    Counters& c = s.counters;
    Settings& st = s.settings;
    if (key == "counter" && t.size() == 3 && ints({2})) {
      const std::string& name = t[1];
      const int64_t v = n[2];
      if (name == "lastDocument")
        c.lastDocument = static_cast<uint32_t>(v);
      else if (name == "lastReceipt")
        c.lastReceipt = static_cast<uint32_t>(v);
      else if (name == "closures")
        c.closures = static_cast<uint32_t>(v);
      else if (name == "dayOpen")
        c.dayOpen = v != 0;
      else if (name == "saleMode")
        c.saleMode = v;
      else if (name == "dayReceipts")
        c.dayReceipts = static_cast<uint32_t>(v);
      else if (name == "dayTotal")
        c.dayTotal = v;
      else if (name == "grandTotal")
        c.grandTotal = v;
      else if (name == "fiscalized")
        c.fiscalized = v != 0;
      else if (name == "journalCardClosed")
        c.journalCardClosed = v != 0;
      else if (name == "journalCard")
        c.journalCard = static_cast<uint32_t>(v);
      else if (name == "lastPacket")
        c.lastPacket = static_cast<uint32_t>(v);
      else if (name == "clockOffset")
        c.clockOffset = v;
      else
        return fail("unknown counter");
    } else if (key == "dayvat" && t.size() == 3 && ints({1, 2}) && n[1] >= 0 && n[1] < kVatLetterCount) {
      c.dayVatTotals[static_cast<size_t>(n[1])] = n[2];
    } else if (key == "drawer" && t.size() == 3 && ints({1, 2})) {
      c.drawer[static_cast<int>(n[1])] = n[2];
    } else if (key == "vat" && t.size() == 5 && ints({1, 2, 3}) && n[1] >= 0 && n[1] < kVatLetterCount) {
      // The index was checked against kVatLetterCount in the condition; without that a damaged row
      // would write outside the array.
      st.vat[static_cast<size_t>(n[1])] = VatRate{n[2] != 0, static_cast<int>(n[3]), t[4]};
    } else if (key == "header" && t.size() == 3 && ints({1}) && n[1] >= 1 && n[1] <= kMaxHeaderRows) {
      st.headers[static_cast<int>(n[1])] = t[2];
    } else if (key == "text" && t.size() == 3) {
      std::string* target = nullptr;
      for (const auto& [name, field] : textFields(s)) {
        if (t[1] == name) target = field;
      }
      if (!target) return fail("unknown text");
      *target = t[2];
    } else if (key == "setting" && t.size() == 3 && ints({2})) {
      int64_t* target = nullptr;
      for (const auto& [name, field] : numberFields(s)) {
        if (t[1] == name) target = field;
      }
      if (!target) return fail("unknown setting");
      *target = n[2];
      // Runs after every setting row, not just the one for columns, and looks at the value
      // currently held: 16 and 80 pass, 15 and 81 fail.
      if (st.columns < 16 || st.columns > 80) return fail("bad column count");
    } else if (key == "ptype" && t.size() == 5 && ints({1, 3, 4}) && n[1] >= 1 && n[1] <= kMaxPaymentTypes &&
               n[3] > 0) {
      st.paymentTypes[static_cast<int>(n[1])] = PaymentType{t[2], n[3], n[4] != 0};
    } else if ((key == "param" || key == "pparam") && t.size() == 3 && ints({1, 2})) {
      auto& map = key == "param" ? st.parameters : st.pParameters;
      // Each of the two maps has its own limit. The size is tested before the insert, so a full
      // map refuses even a row that repeats a key.
      if (map.size() >= kMaxParameters) return fail("too many parameters");
      map[n[1]] = n[2];
    } else if (key == "closure" && t.size() == 8 && ints({1, 2, 3, 5, 6, 7})) {
      Closure z{static_cast<uint32_t>(n[1]), n[2], n[3], {}, static_cast<uint32_t>(n[5]), static_cast<uint32_t>(n[6]),
                static_cast<uint32_t>(n[7])};
      // Walks the comma-separated list until the array is full or the text ends. An empty piece,
      // as in "5,,7", fails in toInt, and a list that is too short leaves i below the array size
      // and is refused after the loop.
      size_t i = 0, start2 = 0;
      const std::string& totals = t[4];
      while (i < z.vatTotals.size() && start2 <= totals.size()) {
        size_t end = totals.find(',', start2);
        if (end == std::string::npos) end = totals.size();
        if (!toInt(totals.substr(start2, end - start2), z.vatTotals[i++])) return fail("bad closure totals");
        start2 = end + 1;
      }
      if (i != z.vatTotals.size()) return fail("bad closure totals");
      s.closures.push_back(z);
    } else if (key == "doc" && t.size() == 11 && ints({1, 3, 4, 5, 7, 8}) && t[2].size() == 1) {
      // The limit is checked before the document is built, so a file can fill the journal to
      // exactly kMaxJournalDocuments.
      if (s.journal.size() >= kMaxJournalDocuments) return fail("journal too long");
      Document d;
      d.number = static_cast<uint32_t>(n[1]);
      d.type = t[2][0];
      d.time = n[3];
      d.receiptNumber = static_cast<uint32_t>(n[4]);
      d.day = static_cast<uint32_t>(n[5]);
      d.serial = t[6];
      d.total = n[7];
      d.cancelled = n[8] != 0;
      d.paper = t[9];
      d.records = t[10];
      s.journal.push_back(std::move(d));
    } else if (key == "packet" && t.size() == 3 && ints({1, 2})) {
      if (s.unsentPackets.size() >= kMaxPackets) return fail("too many packets");
      s.unsentPackets.push_back(Packet{static_cast<uint32_t>(n[1]), static_cast<uint32_t>(n[2])});
    } else if (key == "image" && t.size() == 4 && ints({2}) && t[3].size() <= kMaxImageBytes) {
      s.images[t[1]][n[2]] = t[3];
    } else {
      // Known records land here too when their token count, a number or a range is wrong: a header
      // row 0 or a drawer row with letters for an amount fails the condition of its own branch and
      // falls through to this one.
      return fail("unknown or malformed record");
    }
  }
  return true;
}

bool writeFileAtomically(const std::string& path, const std::string& data, std::string& error) {
  // The temporary file gets the path plus a suffix and so lies in the same directory; a rename
  // cannot cross file systems.
  std::string tmp = path + ".XXXXXX";
  // createUniqueFile gets a writable, null-terminated copy. The same buffer supplies the name for
  // the later unlink and replace calls.
  std::vector<char> name(tmp.begin(), tmp.end());
  name.push_back('\0');
  const int fd = createUniqueFile(name.data());
  if (fd < 0) {
    error = std::string("cannot create temporary file: ") + strerror(errno);
    return false;
  }
  size_t done = 0;
  while (done < data.size()) {
    // write may take fewer bytes than offered. If 4096 of 10000 are accepted, the next round
    // starts at offset 4096 with 5904 left.
    const ssize_t n = write(fd, data.data() + done, data.size() - done);
    if (n < 0) {
      // A signal that arrives before any byte was written is no failure; done is unchanged, so the
      // same bytes are offered again.
      if (errno == EINTR) continue;
      // The message is built before close and unlink, which may change errno.
      error = std::string("cannot write: ") + strerror(errno);
      close(fd);
      unlink(name.data());
      return false;
    }
    done += static_cast<size_t>(n);
  }
  // The sync has to precede the replacement, or a crash could leave the new name on data that
  // never reached the disk. close can report a late write error, so its result counts too.
  if (syncFile(fd) != 0 || close(fd) != 0) {
    error = std::string("cannot write: ") + strerror(errno);
    unlink(name.data());
    return false;
  }
  if (replaceFile(name.data(), path.c_str()) != 0) {
    error = std::string("cannot replace the file: ") + strerror(errno);
    unlink(name.data());
    return false;
  }
  return true;
}

}  // namespace kasolink::sim
