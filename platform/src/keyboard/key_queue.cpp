// The type-ahead buffer.
#include "keyboard/key_queue.h"

#include "trace/trace_writer.h"

namespace pc::machine {
namespace {
struct Entry {
  std::uint8_t ascii;
  std::uint8_t scan;
};
Entry g_ring[kTypeAheadKeys];
int g_head = 0;
int g_count = 0;
int g_pending_scan = -1;  // second byte of an extended key already taken from the buffer
}  // namespace

bool push_key(std::uint8_t ascii, std::uint8_t scan) {
  if (g_count == kTypeAheadKeys) {
    trace_dropped(ascii, scan);
    return false;
  }
  g_ring[(g_head + g_count) % kTypeAheadKeys] = Entry{ascii, scan};
  ++g_count;
  return true;
}

bool key_waiting() { return g_pending_scan >= 0 || g_count > 0; }

std::uint8_t pop_key_byte() {
  if (g_pending_scan >= 0) {
    const auto b = static_cast<std::uint8_t>(g_pending_scan);
    g_pending_scan = -1;
    return b;
  }
  if (g_count == 0) return 0;
  const Entry e = g_ring[g_head];
  g_head = (g_head + 1) % kTypeAheadKeys;
  --g_count;
  if (e.ascii == 0) g_pending_scan = e.scan;
  return e.ascii;
}

int keys_queued() { return g_count; }

void reset_keys() {
  g_head = 0;
  g_count = 0;
  g_pending_scan = -1;
}

}  // namespace pc::machine
