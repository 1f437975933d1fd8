// The type-ahead buffer: its bound, extended keys as two bytes.
#include <gtest/gtest.h>

#include "keyboard/key_queue.h"
#include "machine/machine.h"

namespace pc::machine {
namespace {

TEST(KeyQueue, HoldsFifteenKeysAndDropsTheSixteenth) {
  ScopedMachine fresh;
  for (int n = 0; n < 16; ++n) push_key(static_cast<std::uint8_t>('a' + n));
  EXPECT_EQ(keys_queued(), 15);
  std::string read;
  while (key_waiting()) read += static_cast<char>(pop_key_byte());
  EXPECT_EQ(read, "abcdefghijklmno");
}

TEST(KeyQueue, ExtendedKeyIsOneEntryReadAsTwoBytes) {
  ScopedMachine fresh;
  for (int n = 0; n < 15; ++n) ASSERT_TRUE(push_key(0, 72));
  EXPECT_FALSE(push_key('x'));
  EXPECT_EQ(pop_key_byte(), 0);
  EXPECT_TRUE(key_waiting());
  EXPECT_EQ(keys_queued(), 14);  // the entry has left the buffer; its scan code is pending
  EXPECT_TRUE(push_key('y'));
  EXPECT_EQ(pop_key_byte(), 72);
}

}  // namespace
}  // namespace pc::machine
