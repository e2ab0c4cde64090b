#include "skills/SkillTextCursor.h"

namespace ai {
namespace {

// The get area of a stream buffer is protected; the reader is no stream buffer, so it reaches
// the three members it needs through pointers to members formed in a derived class.
class GetArea : public std::streambuf {
 public:
  static char* Next(std::streambuf& buffer) { return (buffer.*&GetArea::gptr)(); }
  static char* End(std::streambuf& buffer) { return (buffer.*&GetArea::egptr)(); }
  // Moves the read position within the current get area.
  static void MoveTo(std::streambuf& buffer, char* next) {
    char* const begin = (buffer.*&GetArea::eback)();
    char* const end = End(buffer);
    (buffer.*&GetArea::setg)(begin, next, end);
  }
};

}  // namespace

SkillTextCursor::SkillTextCursor(std::istream& in) : in_(in), buffer_(in.rdbuf()) { LoadGetArea(); }

// The get area is used up: this is where the obvious reader's sbumpc would call into the buffer,
// so the cursor makes that very call, then takes whatever get area the buffer set up.
int SkillTextCursor::Refill() {
  if (buffer_ == nullptr) {
    in_.setstate(std::ios_base::eofbit);
    return kEndOfText;
  }
  WriteBack();
  const int c = buffer_->sbumpc();
  LoadGetArea();
  if (c == kEndOfText) in_.setstate(std::ios_base::eofbit);
  return c;
}

void SkillTextCursor::LoadGetArea() noexcept {
  if (buffer_ == nullptr) return;
  next_ = GetArea::Next(*buffer_);
  end_ = GetArea::End(*buffer_);
}

void SkillTextCursor::WriteBack() noexcept {
  if (buffer_ == nullptr || next_ == GetArea::Next(*buffer_)) return;
  GetArea::MoveTo(*buffer_, next_);
}

}  // namespace ai
