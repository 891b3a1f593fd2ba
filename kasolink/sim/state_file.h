// The --state file: the device's journal, closures, counters, settings and images as text, one
// record per line, so that a simulator restarted on the same file goes on where it stopped.
//
// Layout: the first line "kasolink-sim-state 1"; then lines of blank-separated tokens, the first
// naming the record (counter, vat, header, text, ptype, param, pparam, drawer, closure, doc,
// packet, image). Every token begins with '=' (so "=" is the empty text) and holds its bytes with
// '%', blanks, control bytes and bytes >= 0x7F escaped as %XX. Passwords are never written.
#pragma once

#include <string>

#include "sim/device_state.h"

namespace kasolink::sim {

std::string serializeState(const DeviceState& state);
// Bounds-checked reader: false with a message naming the line on any malformed record.
bool parseState(const std::string& text, DeviceState& state, std::string& error);
// Writes `data` to a temporary file beside `path`, syncs it and renames it over `path`, so the
// file is either the old or the new content, never half-written.
bool writeFileAtomically(const std::string& path, const std::string& data, std::string& error);

}  // namespace kasolink::sim
