#pragma once
#include <cstddef>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace alertwell {

// The text a settings document's lines view: the file as read, then blocks
// for what is written later. `held` counts the bytes in use or once in use,
// `dropped` those no line views any more; when most are dropped the owner
// copies the live text together (Compact) so that repeated saves do not grow
// the memory. Memory of dropped blocks is kept for the next writes: a save
// erases and rewrites the whole template section, and fresh memory costs
// more to touch than to reuse.
class TextArena {
 public:
  // Takes `text` as the text read; returns its part [start, start + length).
  std::string_view Hold(std::string&& text, std::size_t start, std::size_t length);

  // Room for `size` bytes of new text, valid until the next Compact.
  char* Allocate(std::size_t size) {
    if (size > spareLeft_) return AllocateInNewBlock(size);
    held_ += size;
    char* out = spare_;
    spare_ += size;
    spareLeft_ -= size;
    return out;
  }

  // `size` bytes that no line views any more.
  void Drop(std::size_t size) { dropped_ += size; }

  // Whether enough is dropped to be worth a Compact.
  bool MostlyDropped() const { return dropped_ >= (1 << 16) && dropped_ * 2 >= held_; }

  // Copies the live text (`live` bytes in all) into one block. `eachText`
  // is called with a function that moves one view into the block and
  // returns the view as it was; it must pass every live view once.
  template <class EachText>
  void Compact(std::size_t live, const EachText& eachText) {
    auto block = std::make_unique_for_overwrite<char[]>(live == 0 ? 1 : live);
    char* to = block.get();
    eachText([&to](std::string_view& text) {
      if (!text.empty()) std::memcpy(to, text.data(), text.size());
      const std::string_view moved(to, text.size());
      to += text.size();
      return std::exchange(text, moved);
    });
    Replace(std::move(block), live);
  }

 private:
  static constexpr std::size_t kBlock = 1 << 16;
  struct Block {
    std::unique_ptr<char[]> bytes;
    std::size_t size = 0;
  };

  char* AllocateInNewBlock(std::size_t size);
  // The blocks after a Compact: `block` alone, of `live` bytes.
  void Replace(std::unique_ptr<char[]> block, std::size_t live);

  std::string source_;
  std::vector<Block> blocks_;
  char* spare_ = nullptr;
  std::size_t spareLeft_ = 0;
  std::size_t held_ = 0;
  std::size_t dropped_ = 0;
  std::vector<std::unique_ptr<char[]>> freeBlocks_;  // kBlock bytes each
};

}  // namespace alertwell
