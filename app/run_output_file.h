#pragma once
// `RunOutputFile`: a file that a run writes as it goes (--record-input, --events). It is emptied
// when opened and written through a buffer of its own, which reaches the file when it fills, at
// Flush and at Close. The first write that fails is kept with its reason and nothing more is
// written, so that the run can end by naming the file and the fault: a full disk shows only when
// the buffer goes to it, perhaps not before Close.
//
// Writing allocates nothing: the buffer keeps its room (a text larger than it is written past it).

#include <string>
#include <string_view>

namespace gloamward::app {

class RunOutputFile {
  public:
    RunOutputFile() = default;
    // Closes what is still open; a fault found then is not told (Close tells it).
    ~RunOutputFile();
    RunOutputFile(const RunOutputFile&) = delete;
    RunOutputFile& operator=(const RunOutputFile&) = delete;

    // Opens (and empties) `path`; false with `error` ("cannot be written: <reason>") when it cannot.
    bool Open(const std::string& path, std::string& error);

    void Write(std::string_view text);
    // What is buffered goes to the file.
    void Flush();
    // Flushes and closes the file; false when anything written did not reach it.
    bool Close();

    bool Failed() const { return !fault_.empty(); }
    // Why the first failed write failed ("No space left on device"); empty while none has.
    const std::string& Fault() const { return fault_; }

  private:
    // Hands `text` to the file, all of it unless a write fails.
    void WriteOut(std::string_view text);
    void Fail(int error);

    int fd_ = -1;
    std::string buffer_;
    std::string fault_;
};

}  // namespace gloamward::app
