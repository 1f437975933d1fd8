// The trace file and its events.
#include <cstdio>
#include <cstring>

#include "platform/trace.h"
#include "run/output_path.h"
#include "run/shown.h"
#include "run/run_control.h"
#include "trace/trace_writer.h"
#include "clock/vclock.h"

namespace pc::machine {
namespace {
std::string time_field() {
  char buf[48];
  const std::uint64_t ns = now_ns();
  // Virtual milliseconds with three decimals, exact (no floating rounding).
  std::snprintf(buf, sizeof buf, "{\"t\":%llu.%03llu", static_cast<unsigned long long>(ns / kNsPerMs),
                static_cast<unsigned long long>((ns / kNsPerUs) % 1000));
  return buf;
}
}  // namespace

bool trace_open(const std::string& path, const TraceSettings& settings, std::string& error) {
  std::string why;
  if (!trace_state().file.open(path, OutputFile::Way::streamed, why)) {
    error = "cannot write the trace file " + shown(path) + ": " + why;
    return false;
  }
  trace_state().on = true;
  trace_state().path = path;
  trace_state().settings = settings;
  return true;
}

void trace_close() {
  if (!trace_state().on) return;
  trace_state().on = false;
  std::string why;
  if (!trace_state().file.commit(why)) {
    std::fprintf(stderr, "vantu6: cannot write the trace file %s: %s\n", shown(trace_state().path).c_str(), why.c_str());
    note_output_failure();
  }
}

bool trace_on() { return trace_state().on; }
const TraceSettings& trace_settings() { return trace_state().settings; }

void trace_write_line(const std::string& line) {
  if (!trace_state().on) return;
  trace_state().file.write(line);
  trace_state().file.write("\n", 1);
}

std::string json_string(const std::string& s) { return json_string(s.c_str()); }

std::string json_string(const char* s) {
  std::string out = "\"";
  for (const unsigned char* p = reinterpret_cast<const unsigned char*>(s); *p; ++p) {
    const unsigned char c = *p;
    if (c == '"' || c == '\\') {
      out += '\\';
      out += static_cast<char>(c);
    } else if (c < 0x20 || c >= 0x7f) {
      // Bytes outside printable ASCII are kept exact as \u00XX (the game's texts are bytes).
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\u%04x", c);
      out += buf;
    } else {
      out += static_cast<char>(c);
    }
  }
  out += '"';
  return out;
}

void trace_key(std::uint8_t byte, const char* call) {
  if (!trace_on()) return;
  TraceEvent("key").num("byte", byte).str("call", call).emit();
}

void trace_dropped(std::uint8_t ascii, std::uint8_t scan) {
  if (!trace_on()) return;
  TraceEvent("dropped").num("byte", ascii).num("scan", scan).emit();
}

void trace_tone(unsigned hz) {
  if (!trace_on() || !trace_state().settings.tones) return;
  TraceEvent("tone").num("hz", static_cast<long>(hz)).emit();
}

}  // namespace pc::machine

namespace pc {

bool trace_enabled() { return machine::trace_on(); }

void trace_phase(const char* name) {
  if (!machine::trace_on()) return;
  TraceEvent("phase").str("name", name).emit();
}

TraceEvent::TraceEvent(const char* ev) : on_(machine::trace_on()) {
  if (!on_) return;
  line_ = machine::time_field();
  line_ += ",\"ev\":";
  line_ += machine::json_string(ev);
}

TraceEvent& TraceEvent::num(const char* key, long value) {
  if (!on_) return *this;
  line_ += ",\"";
  line_ += key;
  line_ += "\":";
  line_ += std::to_string(value);
  return *this;
}

TraceEvent& TraceEvent::real(const char* key, double value) {
  if (!on_) return *this;
  char buf[40];
  // Enough digits to tell 32-bit float timer values apart.
  std::snprintf(buf, sizeof buf, "%.9g", value);
  line_ += ",\"";
  line_ += key;
  line_ += "\":";
  line_ += buf;
  return *this;
}

TraceEvent& TraceEvent::str(const char* key, const char* value) {
  if (!on_) return *this;
  line_ += ",\"";
  line_ += key;
  line_ += "\":";
  line_ += machine::json_string(value);
  return *this;
}

TraceEvent& TraceEvent::nums(const char* key, const int* values, int count) {
  if (!on_) return *this;
  line_ += ",\"";
  line_ += key;
  line_ += "\":[";
  for (int n = 0; n < count; ++n) {
    if (n) line_ += ',';
    line_ += std::to_string(values[n]);
  }
  line_ += ']';
  return *this;
}

void TraceEvent::emit() {
  if (!on_) return;
  line_ += '}';
  machine::trace_write_line(line_);
  on_ = false;
}

}  // namespace pc
