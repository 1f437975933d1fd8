// The type-ahead buffer: 15 keys, like the PC's. An extended key is one entry that
// is read as two bytes, 0 and then its scan code. A key typed into a full buffer
// is dropped. The buffer is never flushed.
#pragma once

#include <cstdint>

namespace pc::machine {

constexpr int kTypeAheadKeys = 15;

// Queues a key; ascii 0 marks an extended key with the given scan code.
// False (and a `dropped` trace event) when the buffer is full.
bool push_key(std::uint8_t ascii, std::uint8_t scan = 0);
// A byte is ready to be read.
bool key_waiting();
// Takes the next byte; only valid when key_waiting().
std::uint8_t pop_key_byte();
// Keys in the buffer (an extended key counts once, its second byte not at all).
int keys_queued();

// The buffer of one machine: a ring of entries, and the second byte of an extended key
// already taken from it.
struct KeyQueue {
  struct Entry {
    std::uint8_t ascii;
    std::uint8_t scan;
  };
  Entry ring[kTypeAheadKeys]{};
  int head = 0;
  int count = 0;
  int pending_scan = -1;
};
// The buffer of the current machine.
KeyQueue& key_queue();

}  // namespace pc::machine
