#include "model/TextArena.h"

namespace alertwell {

std::string_view TextArena::Hold(std::string&& text, std::size_t start, std::size_t length) {
  source_ = std::move(text);
  held_ = length;
  return std::string_view(source_).substr(start, length);
}

char* TextArena::AllocateInNewBlock(std::size_t size) {
  // A long line gets a block of its own rather than wasting the rest of one.
  if (size > kBlock / 4) {
    held_ += size;
    blocks_.push_back(Block{std::make_unique_for_overwrite<char[]>(size), size});
    return blocks_.back().bytes.get();
  }
  if (freeBlocks_.empty()) {
    blocks_.push_back(Block{std::make_unique_for_overwrite<char[]>(kBlock), kBlock});
  } else {
    blocks_.push_back(Block{std::move(freeBlocks_.back()), kBlock});
    freeBlocks_.pop_back();
  }
  spare_ = blocks_.back().bytes.get();
  spareLeft_ = kBlock;
  return Allocate(size);
}

void TextArena::Replace(std::unique_ptr<char[]> block, std::size_t live) {
  source_ = std::string();
  // Blocks are kept for the text still to come, as many as held the
  // dropped text.
  for (Block& b : blocks_) {
    if (b.size == kBlock && (freeBlocks_.size() + 1) * kBlock <= dropped_) {
      freeBlocks_.push_back(std::move(b.bytes));
    }
  }
  blocks_.clear();
  blocks_.push_back(Block{std::move(block), live});
  spare_ = nullptr;
  spareLeft_ = 0;
  held_ = live;
  dropped_ = 0;
}

}  // namespace alertwell
