// The type-ahead buffer.
#include "keyboard/key_queue.h"

#include "trace/trace_writer.h"

namespace pc::machine {
namespace {
using Entry = KeyQueue::Entry;
}  // namespace

bool push_key(std::uint8_t ascii, std::uint8_t scan) {
  if (key_queue().count == kTypeAheadKeys) {
    trace_dropped(ascii, scan);
    return false;
  }
  // The slot after the newest key, wrapped round the ring: with head 13 and count 4 the key goes
  // to (13 + 4) % 15 = 2.
  key_queue().ring[(key_queue().head + key_queue().count) % kTypeAheadKeys] = Entry{ascii, scan};
  ++key_queue().count;
  return true;
}

bool key_waiting() { return key_queue().pending_scan >= 0 || key_queue().count > 0; }

std::uint8_t pop_key_byte() {
  // The second byte of an extended key comes before the next entry, so its two bytes are never
  // split by another key.
  if (key_queue().pending_scan >= 0) {
    const auto b = static_cast<std::uint8_t>(key_queue().pending_scan);
    key_queue().pending_scan = -1;
    return b;
  }
  if (key_queue().count == 0) return 0;
  const Entry e = key_queue().ring[key_queue().head];
  key_queue().head = (key_queue().head + 1) % kTypeAheadKeys;
  --key_queue().count;
  // The entry has already left the ring, so its scan code waits here for the next call.
  if (e.ascii == 0) key_queue().pending_scan = e.scan;
  return e.ascii;
}

int keys_queued() { return key_queue().count; }

}  // namespace pc::machine
