// The speaker timeline's storage: fixed-size chunks, so appending never moves
// what a reader may be copying and a discarded prefix is freed chunk by chunk.
#include "speaker/timeline.h"

#include <algorithm>

namespace pc::machine {

SpeakerTimeline::SpeakerTimeline() = default;
SpeakerTimeline::~SpeakerTimeline() = default;

void SpeakerTimeline::append(const SpeakerEvent& event) {
  SpeakerEvent e = event;
  // Nobody reads: nothing is stored, and no lock is needed (only the game thread
  // appends and sets listening).
  if (!listening_.load(std::memory_order_relaxed)) return;
  // Allocate outside the lock: the reader never waits on the allocator.
  std::unique_ptr<Chunk> fresh;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (e.t_ns < last_t_ns_) e.t_ns = last_t_ns_;
    if (end_ % kChunkEvents != 0 || end_ / kChunkEvents < first_chunk_ + chunks_.size()) {
      last_t_ns_ = e.t_ns;
      chunks_[end_ / kChunkEvents - first_chunk_]->events.push_back(e);
      ++end_;
      return;
    }
  }
  fresh = std::make_unique<Chunk>();
  std::lock_guard<std::mutex> lock(mutex_);
  if (e.t_ns < last_t_ns_) e.t_ns = last_t_ns_;
  last_t_ns_ = e.t_ns;
  fresh->events.push_back(e);
  chunks_.push_back(std::move(fresh));
  ++end_;
}

std::uint64_t SpeakerTimeline::end_index() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return end_;
}

std::uint64_t SpeakerTimeline::begin_index() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return first_chunk_ * kChunkEvents;
}

std::uint64_t SpeakerTimeline::copy(std::uint64_t first, std::size_t max_count,
                                    std::vector<SpeakerEvent>& out) const {
  out.clear();
  std::lock_guard<std::mutex> lock(mutex_);
  const std::uint64_t begin = first_chunk_ * kChunkEvents;
  if (first < begin) first = begin;
  if (first >= end_) return first;
  const std::uint64_t count = std::min<std::uint64_t>(end_ - first, max_count);
  out.reserve(count);
  std::uint64_t i = first;
  while (i < first + count) {
    const Chunk& c = *chunks_[i / kChunkEvents - first_chunk_];
    const std::size_t from = i % kChunkEvents;
    const std::size_t n = static_cast<std::size_t>(
        std::min<std::uint64_t>(kChunkEvents - from, first + count - i));
    out.insert(out.end(), c.events.data() + from, c.events.data() + from + n);
    i += n;
  }
  return first;
}

void SpeakerTimeline::set_keep_all(bool keep_all) {
  std::lock_guard<std::mutex> lock(mutex_);
  keep_all_ = keep_all;
}

bool SpeakerTimeline::keep_all() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return keep_all_;
}

void SpeakerTimeline::discard_before(std::uint64_t index) {
  std::vector<std::unique_ptr<Chunk>> freed;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (keep_all_) return;
    index = std::min(index, end_);
    // Keep the chunk the writer is filling, even when it has been read up to its end.
    std::uint64_t drop = index / kChunkEvents;
    if (drop > first_chunk_ + chunks_.size()) drop = first_chunk_ + chunks_.size();
    if (drop <= first_chunk_) return;
    const std::size_t n = static_cast<std::size_t>(drop - first_chunk_);
    if (n >= chunks_.size() && end_ % kChunkEvents != 0) return;
    freed.reserve(n);
    for (std::size_t k = 0; k < n; ++k) freed.push_back(std::move(chunks_[k]));
    chunks_.erase(chunks_.begin(), chunks_.begin() + static_cast<std::ptrdiff_t>(n));
    first_chunk_ = drop;
  }
  // `freed` is released here, outside the lock.
}

SpeakerTimeline::Reader::Reader(SpeakerTimeline& timeline) : timeline_(timeline) {
  ++timeline_.readers_;
  timeline_.update_listening();
}

SpeakerTimeline::Reader::~Reader() {
  --timeline_.readers_;
  timeline_.update_listening();
}

void SpeakerTimeline::store_only_for_readers() {
  only_for_readers_ = true;
  update_listening();
}

void SpeakerTimeline::clear() {
  std::lock_guard<std::mutex> lock(mutex_);
  chunks_.clear();
  first_chunk_ = 0;
  end_ = 0;
  last_t_ns_ = 0;
}


}  // namespace pc::machine
