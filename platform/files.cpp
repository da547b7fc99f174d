// Log and report files as DOS text files, and the heap, the same on every system.
#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>
#include <utility>

#include "platform.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {
constexpr int kCtrlZ = 26;
long g_heap_limit = -1;
long g_read_limit = -1;  // bytes the log may still read; -1 no limit

// A read of the log, short of the test limit when one is set; sets the
// stream's error flag when it fails.
std::size_t read_bytes(unsigned char* buffer, std::size_t size, std::FILE* file) {
    if (g_read_limit == 0) {
        errno = EIO;
        return 0;
    }
    if (g_read_limit > 0 && size > static_cast<std::size_t>(g_read_limit))
        size = static_cast<std::size_t>(g_read_limit);
    const std::size_t got = std::fread(buffer, 1, size, file);
    if (g_read_limit > 0) g_read_limit -= static_cast<long>(got);
    return got;
}
}  // namespace

void log_fail_reads_after(long bytes) { g_read_limit = bytes; }

bool FileIdSet::holds(const FileId& id) const {
    if (!id.known) return false;
    for (std::size_t i = 0; i < count; ++i)
        if (ids[i].known && ids[i].device == id.device && ids[i].inode == id.inode) return true;
    return false;
}

// ---- LogFile

bool LogFile::open(const char* path) { return open_as(path, false); }

bool LogFile::open_regular(const char* path) { return open_as(path, true); }

void LogFile::start(std::FILE* file, const FileId& id, unsigned long long size, long long mtime) {
    file_ = file;
    id_ = id;
    size_ = size;
    mtime_ = mtime;
    first_too_long_ = false;
    ended_ = false;
    failed_ = false;
    pos_ = fill_ = 0;
    line_number_ = 0;
    last_break_ = 0;
}

void LogFile::close() {
    if (file_) std::fclose(file_);
    file_ = nullptr;
}

// Reads the next block; a Ctrl-Z in it ends the log there.
bool LogFile::fill(std::size_t most) {
    if (ended_ || !file_) return false;
    pos_ = 0;
    fill_ = read_bytes(buffer_, std::min(most, sizeof buffer_), file_);
    if (fill_ == 0) {
        // A read that fails is not the end of the log.
        failed_ = g_read_limit == 0 || std::ferror(file_) != 0;
        ended_ = true;
        return false;
    }
    if (const void* z = keep_ctrl_z_ ? nullptr : std::memchr(buffer_, kCtrlZ, fill_)) {
        fill_ = static_cast<std::size_t>(static_cast<const unsigned char*>(z) - buffer_);
        ended_ = true;
    }
    return true;
}

namespace {

// Drops the carriage returns of the n bytes at p, in place; the bytes left.
std::size_t drop_returns(char* p, std::size_t n) {
    char* cr = static_cast<char*>(std::memchr(p, '\r', n));
    if (!cr) return n;
    char* out = cr;
    for (const char* in = cr + 1; in < p + n; ++in)
        if (*in != '\r') *out++ = *in;
    return static_cast<std::size_t>(out - p);
}

// The place of the first LF or CR among the n bytes at p, n if none. The
// lines of a log mostly have one length: the place of the last line's break,
// hint, is tried first, with a scan whose length does not hang on the bytes.
std::size_t line_break(const char* p, std::size_t n, std::size_t hint) {
    const auto is_break = [](char c) { return c == '\n' || c == '\r'; };
    std::size_t i = 0;
#if defined(__SSE2__)
    const __m128i lf = _mm_set1_epi8('\n');
    const __m128i cr = _mm_set1_epi8('\r');
    const auto breaks = [&](std::size_t at) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + at));
        return _mm_or_si128(_mm_cmpeq_epi8(bytes, lf), _mm_cmpeq_epi8(bytes, cr));
    };
    if (hint >= 16 && hint < n && is_break(p[hint])) {
        __m128i any = breaks(hint - 16);
        for (std::size_t at = 0; at + 16 < hint; at += 16) any = _mm_or_si128(any, breaks(at));
        if (_mm_movemask_epi8(any) == 0) return hint;
    }
    for (; i + 16 <= n; i += 16) {
        const int found = _mm_movemask_epi8(breaks(i));
        if (found != 0) return i + static_cast<std::size_t>(__builtin_ctz(static_cast<unsigned>(found)));
    }
#else
    (void)hint;
#endif
    for (; i < n; ++i)
        if (is_break(p[i])) return i;
    return n;
}

}  // namespace

bool LogFile::next_line(std::string_view& line) {
    // Most lines lie whole in the block and end in LF or CR LF with no other
    // CR: they are handed out where they are, after one scan.
    if (pos_ < fill_) {
        char* start = reinterpret_cast<char*>(buffer_ + pos_);
        const std::size_t left = fill_ - pos_;
        const std::size_t at = line_break(start, left, last_break_);
        if (at < left && (start[at] == '\n' || (at + 1 < left && start[at + 1] == '\n'))) {
            last_break_ = at;
            pos_ += at + (start[at] == '\n' ? 1 : 2);
            line = std::string_view(start, at);
            ++line_number_;
            return true;
        }
        // A CR that does not end the line: dropped in place.
        if (at < left) {
            if (char* lf = static_cast<char*>(std::memchr(start + at, '\n', left - at))) {
                const std::size_t n = static_cast<std::size_t>(lf - start);
                pos_ += n + 1;
                line = std::string_view(start, drop_returns(start, n));
                ++line_number_;
                return true;
            }
        }
    }
    // A line that runs on past the block is gathered piece by piece.
    spill_.clear();
    bool any = false;  // a byte other than a carriage return, or the line feed
    // The first line is read no further than one byte past the longest a log
    // may have: a file of one endless line is no log, and costs no memory.
    const bool first = line_number_ == 0 && limit_first_;
    std::size_t raw = 0;  // bytes of the line as stored, carriage returns included
    for (;;) {
        if (first && raw > kLongestFirstLine) {
            first_too_long_ = true;
            line = spill_;
            ++line_number_;
            return true;
        }
        if (pos_ >= fill_ && !fill(first ? kLongestFirstLine + 1 - raw : sizeof buffer_)) {
            line = spill_;
            if (!any || failed_) return false;
            ++line_number_;
            return true;
        }
        char* start = reinterpret_cast<char*>(buffer_ + pos_);
        const char* lf = static_cast<const char*>(std::memchr(start, '\n', fill_ - pos_));
        const std::size_t n = lf ? static_cast<std::size_t>(lf - start) : fill_ - pos_;
        pos_ += lf ? n + 1 : n;
        raw += n;
        const std::size_t kept = drop_returns(start, n);
        spill_.append(start, kept);
        any = any || kept > 0;
        if (lf) {
            line = spill_;
            ++line_number_;
            return true;
        }
    }
}

bool LogFile::rewind() {
    if (!file_ || std::fseek(file_, 0, SEEK_SET) != 0) {
        failed_ = true;
        return false;
    }
    ended_ = false;
    pos_ = fill_ = 0;
    line_number_ = 0;
    last_break_ = 0;
    return true;
}

bool LogFile::read_rest(std::string& bytes) {
    bytes.assign(reinterpret_cast<const char*>(buffer_ + pos_), fill_ - pos_);
    pos_ = fill_;
    while (fill()) {
        bytes.append(reinterpret_cast<const char*>(buffer_), fill_);
        pos_ = fill_;
    }
    line_number_ += static_cast<std::size_t>(std::count(bytes.begin(), bytes.end(), '\n'));
    if (!bytes.empty() && bytes.back() != '\n') ++line_number_;
    return !failed_;
}

bool LogFile::read_line(std::string& line, std::size_t keep, std::size_t& length) {
    std::string_view view;
    const bool read = next_line(view);
    line.assign(view.substr(0, keep));
    length = read ? view.size() : 0;
    return read;
}

// ---- TextFile

namespace {
// With UTF-8, whole lines wait until about this much CP932 text is there, or
// until an ASCII line comes, and are then converted in one go: converting
// lines together with their CR LF gives the bytes that converting each alone
// gives, since neither CR nor LF can be part of a double-byte character.
constexpr std::size_t kConvertBatch = 4096;

// Whether the text is ASCII, which is the same in CP932 and UTF-8.
bool is_ascii(std::string_view text) {
    std::size_t i = 0;
    for (; i + 8 <= text.size(); i += 8) {
        std::uint64_t word;
        std::memcpy(&word, text.data() + i, 8);
        if (word & 0x8080808080808080u) return false;
    }
    for (; i < text.size(); ++i)
        if (static_cast<unsigned char>(text[i]) >= 0x80) return false;
    return true;
}
}  // namespace

void TextFile::put(std::string_view text) {
    if (!file_) return;
    while (!text.empty()) {
        const void* lf = std::memchr(text.data(), '\n', text.size());
        if (!lf) {
            // The start of a line; it is converted once it is whole.
            if (utf8_) {
                pending_.append(text);
            } else {
                keep(text.data(), text.size());
            }
            return;
        }
        const std::size_t n = static_cast<std::size_t>(static_cast<const char*>(lf) - text.data());
        put_line(text.substr(0, n));
        text.remove_prefix(n + 1);
    }
}

void TextFile::restart(bool utf8) {
    close();
    failed_ = false;
    utf8_ = utf8;
    pending_.clear();
    whole_ = 0;
}

void TextFile::put_line(std::string_view line) {
    if (!file_) return;
    if (utf8_) {
        if (pending_.size() == whole_ && is_ascii(line)) {
            // Nothing to convert: the lines before it go first.
            if (whole_ > 0) keep_whole_lines();
            keep(line.data(), line.size());
            keep("\r\n", 2);
            return;
        }
        // Converted whole, so that no character is split.
        pending_.append(line);
        pending_.append("\r\n", 2);
        whole_ = pending_.size();
        if (whole_ >= kConvertBatch) keep_whole_lines();
        return;
    }
    keep(line.data(), line.size());
    keep("\r\n", 2);
}

void TextFile::put_bytes(std::string_view bytes) {
    if (!file_) return;
    // After the whole lines put before them; an unfinished line waits.
    if (whole_ > 0) keep_whole_lines();
    keep(bytes.data(), bytes.size());
}

void TextFile::keep_whole_lines() {
    const std::string text = cp932_to_utf8(std::string_view(pending_).substr(0, whole_));
    keep(text.data(), text.size());
    pending_.erase(0, whole_);
    whole_ = 0;
}

void TextFile::keep(const char* bytes, std::size_t size) {
    // Most pieces fit in what is left of the buffer; an empty one may have
    // no bytes at all.
    if (size == 0) return;
    if (size <= sizeof buffer_ - used_) {
        std::memcpy(buffer_ + used_, bytes, size);
        used_ += size;
        return;
    }
    while (size > 0) {
        if (used_ == sizeof buffer_) flush();
        const std::size_t n = std::min(size, sizeof buffer_ - used_);
        std::memcpy(buffer_ + used_, bytes, n);
        used_ += n;
        bytes += n;
        size -= n;
    }
}

void TextFile::flush() {
    if (used_ > 0 && std::fwrite(buffer_, 1, used_, file_) != used_) failed_ = true;
    used_ = 0;
}

bool TextFile::close() {
    if (!file_) return !failed_;
    if (!pending_.empty()) {
        // Also called while a report is given up for want of storage: a
        // conversion that finds none loses the text like a failed write.
        try {
            whole_ = pending_.size();
            keep_whole_lines();
        } catch (const std::bad_alloc&) {
            failed_ = true;
        }
        pending_.clear();
        whole_ = 0;
    }
    flush();
    if (std::fflush(file_) != 0) failed_ = true;
    if (std::ferror(file_)) failed_ = true;
    if (std::fclose(file_) != 0) failed_ = true;
    file_ = nullptr;
    return !failed_;
}

// ---- heap

void* heap_zalloc(std::size_t size) {
    if (g_heap_limit == 0) return nullptr;
    if (g_heap_limit > 0) --g_heap_limit;
    return std::calloc(1, size);
}

void heap_free(void* block) { std::free(block); }

void heap_set_limit(long count) { g_heap_limit = count; }

RecordStore::RecordStore(RecordStore&& other) noexcept : size_(other.size_), large_pages_(other.large_pages_) {
    *this = std::move(other);
}

RecordStore& RecordStore::operator=(RecordStore&& other) noexcept {
    if (this != &other) {
        release();
        size_ = other.size_;
        large_pages_ = other.large_pages_;
        blocks_ = std::exchange(other.blocks_, nullptr);
        block_capacity_ = std::exchange(other.block_capacity_, 0);
        blocks_made_ = std::exchange(other.blocks_made_, 0);
        count_ = std::exchange(other.count_, 0);
    }
    return *this;
}

RecordStore::~RecordStore() { release(); }

void RecordStore::release() {
    for (std::size_t i = 0; i < blocks_made_; ++i) pages_free(blocks_[i], kBlockRecords * size_);
    std::free(blocks_);
    blocks_ = nullptr;
    block_capacity_ = blocks_made_ = count_ = 0;
}

void RecordStore::clear() {
    for (std::size_t i = 0, left = count_; left > 0; ++i) {
        const std::size_t records = std::min(left, kBlockRecords);
        std::memset(blocks_[i], 0, records * size_);
        left -= records;
    }
    count_ = 0;
}

void* RecordStore::take() {
    if (g_heap_limit == 0) return nullptr;
    const std::size_t block = count_ >> kBlockShift;
    if (block == blocks_made_) {  // the first record of a block not made yet
        if (block == block_capacity_) {
            const std::size_t capacity = block_capacity_ ? 2 * block_capacity_ : 16;
            auto* blocks = static_cast<char**>(std::realloc(blocks_, capacity * sizeof(char*)));
            if (!blocks) return nullptr;
            blocks_ = blocks;
            block_capacity_ = capacity;
        }
        blocks_[block] = static_cast<char*>(pages_alloc(kBlockRecords * size_, large_pages_));
        if (!blocks_[block]) return nullptr;
        ++blocks_made_;
    }
    if (g_heap_limit > 0) --g_heap_limit;
    return at(count_++);
}
