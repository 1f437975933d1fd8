// Feeding a key script's lines into the type-ahead buffer at their moments.
#include "script/script_player.h"

#include <algorithm>

#include "keyboard/key_queue.h"
#include "script/recorder.h"

namespace pc::machine {

// Walks the script with an index, next_, and the time that relative lines count from,
// previous_ns_. fire_due fires the timed lines that are due and stops at a wait line, which
// fire_wait gets past. Both set previous_ns_ before fire handles the line's items in order and
// moves next_ on.
void offer_key(std::uint64_t now_ns, const ScriptKey& key) {
  record_key(now_ns, key.ascii, key.scan);
  push_key(key.ascii, key.scan);
}

ScriptPlayer::ScriptPlayer(const KeyScript* script) : script_(script) {}

bool ScriptPlayer::used_up() const { return script_ == nullptr || next_ >= script_->lines.size(); }

bool ScriptPlayer::next_is_wait() const { return !used_up() && script_->lines[next_].when == ScriptWhen::wait; }

std::uint64_t ScriptPlayer::next_due_ns() const {
  if (used_up()) return UINT64_MAX;
  const ScriptLine& line = script_->lines[next_];
  switch (line.when) {
    // A time already passed is due at once: 500 ms after a wait that fired at 900 ms becomes 900.
    case ScriptWhen::at: return std::max(line.time_ns, previous_ns_);
    // Saturating: a chain of huge relative times must not wrap round to "due now".
    case ScriptWhen::after:
      // UINT64_MAX means nothing is due by time, so the sum stops one below it.
      return line.time_ns > UINT64_MAX - 1 - previous_ns_ ? UINT64_MAX - 1 : previous_ns_ + line.time_ns;
    case ScriptWhen::wait: break;
  }
  return UINT64_MAX;
}

void ScriptPlayer::for_each_unfired_snap(const std::function<void(const std::string&, int)>& fn) const {
  if (script_ == nullptr) return;
  for (std::size_t n = next_; n < script_->lines.size(); ++n) {
    for (const ScriptItem& item : script_->lines[n].items) {
      if (item.is_snap) fn(item.file, script_->lines[n].line_no);
    }
  }
}

void ScriptPlayer::fire(std::uint64_t now_ns, const SnapFn& snap) {
  const ScriptLine& line = script_->lines[next_];
  for (const ScriptItem& item : line.items) {
    if (item.is_snap) {
      if (snap) snap(item.file);
    } else {
      offer_key(now_ns, item.key);
    }
  }
  ++next_;
}

void ScriptPlayer::fire_due(std::uint64_t now_ns, const SnapFn& snap) {
  for (;;) {
    const std::uint64_t due = next_due_ns();
    if (due == UINT64_MAX || due > now_ns) return;
    // Takes the due time, not now_ns, so a late call does not shift the chain: due at 100 and
    // fired at 130, a following +50 is due at 150.
    previous_ns_ = due;
    fire(now_ns, snap);
  }
}

bool ScriptPlayer::fire_wait(std::uint64_t now_ns, const SnapFn& snap) {
  if (!next_is_wait()) return false;
  previous_ns_ = now_ns;
  fire(now_ns, snap);
  return true;
}

}  // namespace pc::machine
