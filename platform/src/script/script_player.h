// Plays a key script into the type-ahead buffer: the timed lines when virtual time
// reaches them, a `wait` line when the game waits for a key with an empty buffer.
// Used by the headless backend and by the window backend for scripted demos.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "script/key_script.h"

namespace pc::machine {

class ScriptPlayer {
 public:
  // Called for each snap:FILE of a line as it fires.
  using SnapFn = std::function<void(const std::string& file)>;

  // script may be null (no --input): then the player has nothing to give.
  explicit ScriptPlayer(const KeyScript* script);

  // When the next line fires by the clock; UINT64_MAX when the next line is a wait
  // line or none is left.
  std::uint64_t next_due_ns() const;
  // Fires every line that is due at now_ns, in order, stopping at a wait line.
  void fire_due(std::uint64_t now_ns, const SnapFn& snap);
  // Fires the next line now if it is a wait line; false otherwise.
  bool fire_wait(std::uint64_t now_ns, const SnapFn& snap);
  bool next_is_wait() const;
  bool used_up() const;
  // Calls fn(file, line number) for each snap:FILE of the lines not yet fired.
  void for_each_unfired_snap(const std::function<void(const std::string&, int)>& fn) const;

 private:
  void fire(std::uint64_t now_ns, const SnapFn& snap);

  const KeyScript* script_;
  std::size_t next_ = 0;
  // The previous line's time: its scripted time for a timed line (so that "+120" means
  // 120 ms after the time written, however late the game noticed it), the moment it
  // fired for a wait line.
  std::uint64_t previous_ns_ = 0;
};

// Offers one key to the type-ahead buffer at now_ns and records it (--record).
void offer_key(std::uint64_t now_ns, const ScriptKey& key);

}  // namespace pc::machine
