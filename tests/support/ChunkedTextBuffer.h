// ChunkedTextBuffer: a read-only stream buffer that hands out a text in chunks of pseudo-random
// sizes (1 to `largestChunk` bytes, at most 4096, from a seed), each chunk in a block of its own
// that is freed when the next one comes, so that a reader holding on to a used-up chunk reads freed
// memory (which the sanitizers and valgrind report). With Exposure::None it exposes no get area at
// all and hands out one character per uflow call, as an unbuffered stream buffer does.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <ios>
#include <memory>
#include <streambuf>
#include <string>
#include <utility>

namespace testsupport {

class ChunkedTextBuffer : public std::streambuf {
 public:
  enum class Exposure { Chunks, None };
  static constexpr std::size_t kLargestChunk = 4096;

  ChunkedTextBuffer(std::string text, std::uint32_t seed, std::size_t largestChunk,
                    Exposure exposure)
      : text_(std::move(text)),
        state_(seed | 1u),
        largestChunk_(std::clamp<std::size_t>(largestChunk, 1, kLargestChunk)),
        exposure_(exposure) {}

  // How many characters readers have taken so far.
  std::size_t Consumed() const {
    if (exposure_ == Exposure::None) return position_;
    return areaStart_ + static_cast<std::size_t>(gptr() - eback());
  }

 protected:
  // Only the query of the read position is answered (tellg): what a reader has consumed.
  pos_type seekoff(off_type offset, std::ios_base::seekdir direction,
                   std::ios_base::openmode) override {
    if (offset != 0 || direction != std::ios_base::cur) return pos_type(off_type(-1));
    return pos_type(static_cast<off_type>(Consumed()));
  }

  int_type underflow() override {
    if (exposure_ == Exposure::None) {
      return position_ < text_.size() ? Character(position_) : traits_type::eof();
    }
    if (gptr() < egptr()) return traits_type::to_int_type(*gptr());
    areaStart_ += areaSize_;
    areaSize_ = std::min(NextChunkSize(), text_.size() - areaStart_);
    chunk_.reset();
    setg(nullptr, nullptr, nullptr);
    if (areaSize_ == 0) return traits_type::eof();
    chunk_.reset(new char[areaSize_]);
    std::memcpy(chunk_.get(), text_.data() + areaStart_, areaSize_);
    setg(chunk_.get(), chunk_.get(), chunk_.get() + areaSize_);
    return traits_type::to_int_type(*gptr());
  }

  int_type uflow() override {
    if (exposure_ == Exposure::Chunks) return std::streambuf::uflow();
    return position_ < text_.size() ? Character(position_++) : traits_type::eof();
  }

 private:
  int_type Character(std::size_t at) const { return traits_type::to_int_type(text_[at]); }

  // xorshift32: the same seed gives the same chunks.
  std::size_t NextChunkSize() {
    state_ ^= state_ << 13;
    state_ ^= state_ >> 17;
    state_ ^= state_ << 5;
    return 1 + state_ % largestChunk_;
  }

  std::string text_;
  std::uint32_t state_;
  std::size_t largestChunk_;
  Exposure exposure_;
  std::unique_ptr<char[]> chunk_;
  std::size_t areaStart_ = 0;
  std::size_t areaSize_ = 0;
  std::size_t position_ = 0;
};

}  // namespace testsupport
