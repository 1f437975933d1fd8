// The trace file and its events.
#include <cstdio>
#include <cstring>

#include "clock/vclock.h"
#include "control/run_control.h"
#include "control/shown.h"
#include "files/output_path.h"
#include "platform/trace.h"
#include "trace/trace_writer.h"

namespace pc::machine {

// Writes the run's trace as JSON Lines, one object for each event. A TraceEvent checks once, when
// built, whether tracing is on, then opens the object with the virtual time and the event's name.
// Chained calls add fields, and emit closes the object and passes it to trace_write_line. The on
// flag, path, settings and file are shared through trace_state(), so events are recorded only
// between a successful trace_open and trace_close, which commits the file.
bool trace_open(const std::string& path, const TraceSettings& settings, std::string& error) {
  std::string why;
  if (!trace_state().file.open(path, OutputFile::Way::streamed, why)) {
    error = "cannot write the trace file " + shown(path) + ": " + why;
    return false;
  }
  // Set before the flag is raised, so the first event already goes through the larger buffer.
  if (!settings.watched) trace_state().file.set_buffer_bytes(kUnwatchedTraceBytes);
  trace_state().on = true;
  trace_state().path = path;
  trace_state().settings = settings;
  return true;
}

void trace_close() {
  if (!trace_state().on) return;
  // Lowered before the commit, so no later line reaches a committed file and a second close does
  // nothing, even after a failure.
  trace_state().on = false;
  std::string why;
  if (!trace_state().file.commit(why)) {
    std::fprintf(stderr, "vantu6: cannot write the trace file %s: %s\n", shown(trace_state().path).c_str(), why.c_str());
    note_output_failure();
  }
}

bool trace_on() { return trace_state().on; }
const TraceSettings& trace_settings() { return trace_state().settings; }

void trace_write_line(const std::string& line) { trace_write_line(line.data(), line.size()); }

// Checks the flag again, so an event begun before trace_close and emitted after it is dropped.
void trace_write_line(const char* line, std::size_t size) {
  if (!trace_state().on) return;
  trace_state().file.write_line(line, size);
}

void trace_hand_over() {
  if (trace_state().on && trace_state().settings.watched) trace_state().file.flush();
}

void trace_key(std::uint8_t byte, const char* call) {
  if (!trace_on()) return;
  TraceEvent("key").num("byte", byte).str("call", call).emit();
}

void trace_dropped(std::uint8_t ascii, std::uint8_t scan) {
  if (!trace_on()) return;
  TraceEvent("dropped").num("byte", ascii).num("scan", scan).emit();
}

// "lockon" gives its text whatever waiting says; "textmode" needs waiting as well. The result is
// never null.
const char* wanted_now(bool waiting) {
  const std::string& phase = game_phase();
  if (phase == "lockon") return "press any key to lock on";
  if (phase == "textmode" && waiting) return "press two keys to end";
  return "";
}

void trace_tone(unsigned hz) {
  if (!trace_on() || !trace_state().settings.tones) return;
  TraceEvent("tone").num("hz", static_cast<long>(hz)).emit();
}

}  // namespace pc::machine

namespace pc {

bool trace_enabled() { return machine::trace_on(); }

void trace_phase(const char* name) {
  // Stored before the listener runs, so a listener that asks game_phase() gets the new name.
  machine::game_phase() = name;
  if (const auto listener = machine::trace_state().phase_listener) listener(name);
  if (!machine::trace_on()) return;
  TraceEvent("phase").str("name", name).emit();
}

// Most pieces are a few bytes of a known size: copied inline into the event's room.
// Past the room the line goes on in a string; size_ is then beyond the room for good.
inline void TraceEvent::put(const char* s, std::size_t n) {
  if (size_ + n <= sizeof room_) {
    std::memcpy(room_ + size_, s, n);
    size_ += n;
    return;
  }
  // An empty long_ means the line still fits the room. Raising size_ past the room keeps later
  // pieces in order: if 10 bytes were left and a 12-byte piece moved the line to long_, a 1-byte
  // comma would otherwise still fit the room and be missing from the line.
  if (long_.empty()) {
    long_.assign(room_, size_);
    size_ = sizeof room_ + 1;
  }
  long_.append(s, n);
}

TraceEvent::TraceEvent(const char* ev) : on_(machine::trace_on()) {
  if (!on_) return;
  // {"t":MS.UUU with the virtual time exact, in milliseconds to the microsecond.
  const std::uint64_t ns = machine::now_ns();
  put("{\"t\":", 5);
  put_number(static_cast<long>(ns / machine::kNsPerMs));
  // 12,345,678 ns gives 12 ms and 345 us, written 12.345; the last 678 ns are cut off, not
  // rounded.
  const auto us = static_cast<unsigned>((ns / machine::kNsPerUs) % 1000);
  // Three fixed digits keep the leading zeros: 7 us is .007, not .7.
  const char frac[4] = {'.', static_cast<char>('0' + us / 100), static_cast<char>('0' + us / 10 % 10),
                        static_cast<char>('0' + us % 10)};
  put(frac, 4);
  put(",\"ev\":", 6);
  put_json_string(ev);
}

inline void TraceEvent::put(const char* s) { put(s, std::strlen(s)); }

void TraceEvent::put_number(long value) {
  char buf[24];
  char* const end = buf + sizeof buf;
  char* p = end;
  // The magnitude as unsigned, so the most negative value is exact too.
  unsigned long m = value < 0 ? 0ul - static_cast<unsigned long>(value) : static_cast<unsigned long>(value);
  // Digits are filled in from the end of buf backwards: -45 stores 5, 4, then the minus sign. The
  // do loop runs once even for 0, so zero is written as "0".
  do {
    *--p = static_cast<char>('0' + m % 10);
    m /= 10;
  } while (m != 0);
  if (value < 0) *--p = '-';
  put(p, static_cast<std::size_t>(end - p));
}

void TraceEvent::put_json_string(const char* s) {
  put("\"", 1);
  const char* run = s;
  for (const unsigned char* p = reinterpret_cast<const unsigned char*>(s);; ++p) {
    const unsigned char c = *p;
    // Plain bytes only extend the run. For a"b the quote sends out a, then the escaped quote, and
    // the ending zero byte sends out b.
    if (c != 0 && c != '"' && c != '\\' && c >= 0x20 && c < 0x7f) continue;
    // The plain bytes before this one in one piece, then this one escaped.
    put(run, static_cast<std::size_t>(reinterpret_cast<const char*>(p) - run));
    if (c == 0) break;
    if (c == '"' || c == '\\') {
      const char esc[2] = {'\\', static_cast<char>(c)};
      put(esc, 2);
    } else {
      // Bytes outside printable ASCII are kept exact as \u00XX (the game's texts are bytes).
      static constexpr char kHex[] = "0123456789abcdef";
      const char esc[6] = {'\\', 'u', '0', '0', kHex[c >> 4], kHex[c & 15]};
      put(esc, 6);
    }
    run = reinterpret_cast<const char*>(p) + 1;
  }
  put("\"", 1);
}

// The comma can always lead, because the constructor has already written two fields. The key is
// copied without escaping, so it must need none.
TraceEvent& TraceEvent::num(const char* key, long value) {
  if (!on_) return *this;
  put(",\"", 2);
  put(key);
  put("\":", 2);
  put_number(value);
  return *this;
}

TraceEvent& TraceEvent::real(const char* key, double value) {
  if (!on_) return *this;
  // Nine digits with sign, point and a three-digit exponent take at most 16 characters, so n stays
  // below the buffer's size.
  char buf[40];
  // Enough digits to tell 32-bit float timer values apart.
  const int n = std::snprintf(buf, sizeof buf, "%.9g", value);
  put(",\"", 2);
  put(key);
  put("\":", 2);
  put(buf, static_cast<std::size_t>(n));
  return *this;
}

TraceEvent& TraceEvent::str(const char* key, const char* value) {
  if (!on_) return *this;
  put(",\"", 2);
  put(key);
  put("\":", 2);
  put_json_string(value);
  return *this;
}

TraceEvent& TraceEvent::nums(const char* key, const int* values, int count) {
  if (!on_) return *this;
  put(",\"", 2);
  put(key);
  put("\":[", 3);
  // A count of 0 leaves an empty array, []; values 3 and 5 give [3,5].
  for (int n = 0; n < count; ++n) {
    if (n) put(",", 1);
    put_number(values[n]);
  }
  put("]", 1);
  return *this;
}

void TraceEvent::emit() {
  if (!on_) return;
  put("}", 1);
  if (long_.empty())
    machine::trace_write_line(room_, size_);
  else
    machine::trace_write_line(long_.data(), long_.size());
  // The event is spent: further fields or a second emit do nothing.
  on_ = false;
}

}  // namespace pc
