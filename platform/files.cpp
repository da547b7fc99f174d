// Log and report files as DOS text files, and the heap.
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <new>
#include <sys/stat.h>

#include "platform.h"

namespace {
constexpr int kCtrlZ = 26;
long g_heap_limit = -1;
}  // namespace

// ---- LogFile

bool LogFile::open(const char* path) {
    close();
    id_ = FileId{};
    std::FILE* f = std::fopen(path, "rb");
    if (!f) return false;
    struct stat info {};
    if (::fstat(fileno(f), &info) != 0 || S_ISDIR(info.st_mode)) {
        std::fclose(f);
        return false;
    }
    file_ = f;
    id_.device = info.st_dev;
    id_.inode = info.st_ino;
    id_.known = true;
    ended_ = false;
    pos_ = fill_ = 0;
    return true;
}

void LogFile::close() {
    if (file_) std::fclose(file_);
    file_ = nullptr;
}

int LogFile::next_byte() {
    for (;;) {
        if (ended_ || !file_) return -1;
        if (pos_ >= fill_) {
            fill_ = std::fread(buffer_, 1, sizeof buffer_, file_);
            pos_ = 0;
            if (fill_ == 0) {  // the end, or a read error: both end the log
                ended_ = true;
                return -1;
            }
        }
        int c = buffer_[pos_++];
        if (c == '\r') continue;
        if (c == kCtrlZ) {
            ended_ = true;
            return -1;
        }
        return c;
    }
}

bool LogFile::read_line(std::string& line, std::size_t keep, std::size_t& length) {
    line.clear();
    length = 0;
    int c = next_byte();
    if (c == -1) return false;
    while (c != -1 && c != '\n') {
        if (length < keep) line.push_back(static_cast<char>(c));
        ++length;
        c = next_byte();
    }
    return true;
}

// ---- TextFile

bool TextFile::open(const char* path, bool append) {
    close();
    failed_ = false;
    file_ = std::fopen(path, append ? "ab" : "wb");
    if (!file_) {
        failed_ = true;
        return false;
    }
    return true;
}

void TextFile::put(std::string_view text) {
    if (!file_) return;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t lf = text.find('\n', start);
        std::size_t end = lf == std::string_view::npos ? text.size() : lf;
        if (end > start && std::fwrite(text.data() + start, 1, end - start, file_) != end - start)
            failed_ = true;
        if (lf == std::string_view::npos) break;
        if (std::fwrite("\r\n", 1, 2, file_) != 2) failed_ = true;
        start = lf + 1;
    }
}

bool TextFile::close() {
    if (!file_) return !failed_;
    if (std::fflush(file_) != 0) failed_ = true;
    if (std::ferror(file_)) failed_ = true;
    if (std::fclose(file_) != 0) failed_ = true;
    file_ = nullptr;
    return !failed_;
}

bool path_is_file(const char* path, const FileId& id) {
    struct stat info {};
    return id.known && ::stat(path, &info) == 0 && info.st_dev == id.device &&
           info.st_ino == id.inode;
}

bool path_exists(const char* path) {
    struct stat info {};
    return ::lstat(path, &info) == 0;
}

// ---- heap

void* heap_zalloc(std::size_t size) {
    if (g_heap_limit == 0) return nullptr;
    if (g_heap_limit > 0) --g_heap_limit;
    return std::calloc(1, size);
}

void heap_free(void* block) { std::free(block); }

void heap_set_limit(long count) { g_heap_limit = count; }
