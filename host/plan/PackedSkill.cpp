#include "host/plan/PackedSkill.h"

#include <cstdint>
#include <cstring>
#include <new>
#include <string>

namespace aihost {
namespace {

// Copies `count` bytes, at most 16, with fixed-size moves that the compiler makes plain loads and
// stores (two that overlap when needed): names and parameters are mostly this short, and a call
// to memcpy would cost more than the copy.
void CopyShort(char* to, const char* from, std::size_t count) {
  if (count >= 8) {
    std::uint64_t head;
    std::uint64_t tail;
    std::memcpy(&head, from, 8);
    std::memcpy(&tail, from + count - 8, 8);
    std::memcpy(to, &head, 8);
    std::memcpy(to + count - 8, &tail, 8);
  } else if (count >= 4) {
    std::uint32_t head;
    std::uint32_t tail;
    std::memcpy(&head, from, 4);
    std::memcpy(&tail, from + count - 4, 4);
    std::memcpy(to, &head, 4);
    std::memcpy(to + count - 4, &tail, 4);
  } else if (count >= 2) {
    std::uint16_t head;
    std::uint16_t tail;
    std::memcpy(&head, from, 2);
    std::memcpy(&tail, from + count - 2, 2);
    std::memcpy(to, &head, 2);
    std::memcpy(to + count - 2, &tail, 2);
  } else if (count == 1) {
    *to = *from;
  }
}

char* Put(char* to, std::string_view text) {
  if (text.size() <= 16) {
    CopyShort(to, text.data(), text.size());
  } else {
    std::memcpy(to, text.data(), text.size());
  }
  return to + text.size();
}

// Copies a parameter as it stands between its quotes, each doubled quote made one, and ends it
// with a NUL.
char* PutUnquoted(char* to, std::string_view quoted) {
  for (std::size_t start = 0;;) {
    const std::size_t quote = quoted.find('"', start);
    if (quote == std::string_view::npos) {
      to = Put(to, quoted.substr(start));
      *to = '\0';
      return to + 1;
    }
    to = Put(to, quoted.substr(start, quote + 1 - start));
    start = quote + 2;
  }
}

}  // namespace

void PackedSkillRelease::operator()(PackedSkill* skill) const noexcept {
  ::operator delete(static_cast<void*>(skill));
}

PackedSkillPointer PackedSkill::Allocate(std::size_t writtenLength, std::size_t paramCount,
                                         bool quotes, std::size_t characters) {
  const std::size_t bytes =
      sizeof(PackedSkill) + (paramCount + 1) * sizeof(std::size_t) + characters;
  void* block = ::operator new(bytes);
  return PackedSkillPointer(new (block) PackedSkill(writtenLength, paramCount, quotes));
}

// The parameters take at most their quoted length: only doubled quotes shrink.
PackedSkillPointer PackedSkill::FromSpans(const SkillSpans& spans) {
  std::size_t characters = spans.name.size() + 1;
  for (const std::string_view quoted : spans.params) characters += quoted.size() + 1;
  PackedSkillPointer skill =
      Allocate(spans.text.size(), spans.params.size(), spans.doubledQuotes, characters);
  char* const start = skill->characters();
  std::size_t* const offsets = skill->offsets();
  char* to = Put(start, spans.name);
  *to++ = '\0';
  for (std::size_t i = 0; i < spans.params.size(); ++i) {
    offsets[i] = static_cast<std::size_t>(to - start);
    if (spans.doubledQuotes) {
      to = PutUnquoted(to, spans.params[i]);
    } else {
      to = Put(to, spans.params[i]);
      *to++ = '\0';
    }
  }
  offsets[spans.params.size()] = static_cast<std::size_t>(to - start);
  return skill;
}

void PackedSkill::AppendTo(std::string& text) const {
  text.append(name(), offsets()[0] - 1);  // the name ends where the first parameter, or the end, is
  text += '(';
  for (std::size_t i = 0; i < paramCount_; ++i) {
    if (i > 0) text += ", ";
    text += '"';
    const std::string_view param = ParamView(i);
    if (!quotes_) {
      text += param;
    } else {
      std::size_t start = 0;
      for (std::size_t quote = param.find('"'); quote != std::string_view::npos;
           quote = param.find('"', quote + 1)) {
        text.append(param.data() + start, quote + 1 - start);
        text += '"';
        start = quote + 1;
      }
      text.append(param.data() + start, param.size() - start);
    }
    text += '"';
  }
  text += ')';
}

}  // namespace aihost
