// Fuzz target: the key-script parser on any bytes. It must never crash; a bad script
// gets one message that names the file and shows no raw control byte; and every key
// of a good script reads back the same from the token the recorder writes for it.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "control/run_control.h"
#include "machine/options.h"
#include "script/key_script.h"
#include "script/recorder.h"

// The recorder reads the run's options and its machine's recording only when it
// records or writes a file, and its output file asks for a stop request only while it
// waits for a FIFO's reader; the target links the recorder alone, without the command
// line, a machine or the signal handlers.
const pc::machine::Options& pc::machine::options() {
  static const Options o;
  return o;
}
pc::machine::Recording& pc::machine::recording() {
  static Recording r;
  return r;
}
int pc::machine::stop_requested() { return 0; }

namespace {

void require(bool ok) {
  if (!ok) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace pc::machine;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  KeyScript script;
  std::string error;
  if (!parse_key_script(text, "fuzz.keys", script, error)) {
    require(error.rfind("fuzz.keys:", 0) == 0);
    for (unsigned char c : error) require(c >= 0x20 && c < 0x7f);
    return 0;
  }
  for (const ScriptLine& line : script.lines) {
    require(!line.items.empty());
    for (const ScriptItem& item : line.items) {
      if (item.is_snap) {
        require(!item.file.empty());
        continue;
      }
      ScriptKey again;
      require(parse_key_token(key_token(item.key.ascii, item.key.scan), again));
      require(again.ascii == item.key.ascii && (item.key.ascii != 0 || again.scan == item.key.scan));
    }
  }
  return 0;
}
