#pragma once
#include <cstdio>
#include <ostream>
#include <streambuf>

namespace alertwell {

// An output stream over a C stream (stdout, stderr). The program never
// includes <iostream>: its standard streams are set up, locale and all, at
// the start of every run, half a megabyte and some time the window never
// needs; these are made only by the commands that print.
class StdioStream : public std::ostream {
 public:
  explicit StdioStream(std::FILE* file) : std::ostream(nullptr), buffer_(file) { rdbuf(&buffer_); }

 private:
  class Buffer : public std::streambuf {
   public:
    explicit Buffer(std::FILE* file) : file_(file) {}

   protected:
    int_type overflow(int_type c) override {
      if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
      return std::fputc(c, file_) == EOF ? traits_type::eof() : c;
    }
    std::streamsize xsputn(const char* s, std::streamsize n) override {
      return static_cast<std::streamsize>(std::fwrite(s, 1, static_cast<std::size_t>(n), file_));
    }
    int sync() override { return std::fflush(file_) == 0 ? 0 : -1; }

   private:
    std::FILE* file_;
  };

  Buffer buffer_;
};

}  // namespace alertwell
