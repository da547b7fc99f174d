// The console, keyboard, file and heap layer under the program.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "text.h"

struct ConsoleText;

// ---- console output (standard output, written as bytes)

void con_write(std::string_view text);
void con_flush();
// Test seam: sends console output to a string instead of standard output
// (nullptr: back).
void con_capture(std::string* sink);

// Whether standard output is a terminal whose locale (LC_CTYPE from the
// environment) has the character set UTF-8.  Never on Windows, whose console
// is given its text as UTF-16 whatever its code page.
bool terminal_is_utf8();
// Whether the environment's locale has the character set UTF-8 (LC_CTYPE),
// whatever standard output is.  Never on Windows.
bool locale_is_utf8();
// Whether the user's language is Japanese: on POSIX the first set of
// LC_ALL, LC_MESSAGES and LANG begins with "ja"; on Windows the user's UI
// language is Japanese.
bool locale_is_japanese();
// The POSIX rule on the three variables' values (nullptr or empty: not set).
bool locale_names_japanese(const char* lc_all, const char* lc_messages, const char* lang);
// How the console is written from now on: UTF-8 or Shift-JIS, and English
// or Japanese program texts.
void con_set_form(bool utf8, bool english);
// The form of the question's copy on the terminal (con_begin_question).
void con_set_question_form(bool utf8, bool english);
// Between these two, console output also goes to the terminal when standard
// output is none (a pipe) but standard input is one and the run has a
// controlling terminal: a person sees the question and the echo of the key,
// while standard output gets its bytes as ever.
void con_begin_question();
void con_end_question();
// A program text in the console's language and character set.
void con_text(const ConsoleText& text);
// The message of a run that ends early, on a fresh line: "  ", the name it
// is about (where there is one), the text.
void con_early_end(std::string_view name, const ConsoleText& text);
// Text laid out in CP932 bytes, such as a line with log fields; converted
// as a whole on a UTF-8 console.
void con_cp932(std::string_view text);

// ---- console input (standard input)

// One word: white space skipped, then the bytes up to white space, of which
// the first max_len are kept and the rest dropped. False when the input ended
// before a word began.
bool stdin_read_word(char* word, std::size_t max_len);
// One key without echo and without Enter on a terminal, else the next byte;
// -1 at the end of input, kKeyWithoutText for a key that gives no character
// (an arrow or function key, an escape sequence, a control character typed
// at a terminal).  Carriage returns and line feeds
// are skipped: the Enter pressed after the previous key is never the key.
// On a UTF-8 terminal a non-ASCII key is read with all its bytes; `whole`,
// when given, receives every byte of the key.
int read_key(std::string* whole = nullptr);
inline constexpr int kKeyWithoutText = 0x100;
// Test seam: makes standard input read from memory; nullptr restores the
// real one.
void stdin_from_memory(const std::string* bytes);

// ---- files

// What tells one file from another whatever its name (links included).
struct FileId {
    unsigned long long device = 0;
    unsigned long long inode = 0;
    bool known = false;
};

// True when the path, its links followed, names the file.
bool path_is_file(const char* path, const FileId& id);

// Files that a result must never be written to, such as the logs of a run:
// a view of identities the caller keeps.
struct FileIdSet {
    FileIdSet() = default;
    FileIdSet(const FileId& one) : ids(&one), count(1) {}
    FileIdSet(const FileId* first, std::size_t n) : ids(first), count(n) {}
    // Whether the identity is known and one of the set.
    bool holds(const FileId& id) const;

    const FileId* ids = nullptr;
    std::size_t count = 0;
};

// ---- the log, read as a DOS text file

// The longest first line a log may have, carriage returns counted.
inline constexpr std::size_t kLongestFirstLine = 64 * 1024;

class LogFile {
public:
    LogFile() = default;
    LogFile(const LogFile&) = delete;
    LogFile& operator=(const LogFile&) = delete;
    ~LogFile() { close(); }

    bool open(const char* path);  // false for a missing file, a directory, no access
    // Opens nothing but a regular file: whatever else stands at the path by
    // then (a FIFO, a device) is refused without being read or waited on.
    bool open_regular(const char* path);
    bool is_open() const { return file_ != nullptr; }
    void close();
    // The open log's identity, kept after it is closed.
    const FileId& id() const { return id_; }
    // The log's size in bytes when it was opened.
    unsigned long long size() const { return size_; }

    // The next line without its line feed, carriage returns dropped; at most
    // keep bytes of it are stored in line, length tells all it held.  False at
    // the end of the file (a Ctrl-Z ends it too) when no byte was left, and
    // when a read failed (then failed() tells it; the line is not used).
    bool read_line(std::string& line, std::size_t keep, std::size_t& length);
    // The same line as a view, which holds until the next read.
    bool next_line(std::string_view& line);
    // Goes back to the log's first byte, as it was just opened; false (and
    // failed()) when the file cannot be read again.
    bool rewind();
    // What is left of the log as it is stored: no carriage return dropped,
    // only a Ctrl-Z still ends it. Its lines are counted as read.
    bool read_rest(std::string& bytes);
    // From now on a Ctrl-Z is a byte like any other: a file that is not a
    // DOS log (a contest definition) is read whole.
    void keep_ctrl_z() { keep_ctrl_z_ = true; }
    bool failed() const { return failed_; }
    // From now on the first line is read no further than kLongestFirstLine
    // + 1 bytes as stored: a longer one ends there, and first_line_too_long()
    // tells it.
    void limit_first_line() { limit_first_ = true; }
    bool first_line_too_long() const { return first_too_long_; }
    // Whether the open log's size or modification time is no longer what it
    // was when it was opened: someone wrote it while it was read.
    bool changed() const;
    // The physical number (from 1) of the line read last; after the end, the
    // number of lines the file held.
    std::size_t line_number() const { return line_number_; }

private:
    bool open_as(const char* path, bool regular_only);
    // Takes the file that the system's side of open() found to be a log.
    void start(std::FILE* file, const FileId& id, unsigned long long size, long long mtime);
    // Reads the next block, of at most `most` bytes.
    bool fill(std::size_t most = sizeof buffer_);

    std::FILE* file_ = nullptr;
    FileId id_;
    unsigned long long size_ = 0;
    long long mtime_ = 0;  // the modification time when it was opened, in the system's units
    bool ended_ = false;
    bool keep_ctrl_z_ = false;
    bool failed_ = false;
    bool limit_first_ = false;
    bool first_too_long_ = false;
    unsigned char buffer_[1 << 16];
    std::size_t pos_ = 0;
    std::size_t fill_ = 0;
    std::string spill_;  // a line longer than what is left of the block
    std::size_t line_number_ = 0;
    std::size_t last_break_ = 0;  // where the last line whole in the block ended
};

// Test seam: makes every log read fail once this many bytes have been read;
// -1 lifts it.
void log_fail_reads_after(long bytes);

// ---- report files, written as DOS text files

class ResultFolder;

class TextFile {
public:
    TextFile() = default;
    TextFile(const TextFile&) = delete;
    TextFile& operator=(const TextFile&) = delete;
    ~TextFile() { close(); }

    enum Mode {
        MODE_NEW,               // only when nothing stands at the path
        MODE_REPLACE,           // create or truncate
        MODE_REPLACE_NOT_LINK,  // the same, but a symbolic link at the path fails
        MODE_APPEND,
    };
    // The one open of every result file. With utf8 the CP932 text put is
    // written as UTF-8, line by line. The file is opened without emptying
    // it; one found to be in `never`, whichever name or link led to it, is
    // closed again untouched and the open fails. Then it is emptied for a
    // replace, or written at its end for an append.
    bool open(const char* path, Mode mode, bool utf8 = false, FileIdSet never = {});
    // The same for a name in an open folder, which is never followed when
    // it is a link, whatever the mode.
    bool open_in(const ResultFolder& folder, const char* name, Mode mode, bool utf8 = false,
                 FileIdSet never = {});
    // Writes the text with every line feed as CR LF.
    void put(std::string_view text);
    // Writes a line that holds no line feed, and CR LF after it.
    void put_line(std::string_view line);
    // Writes the bytes as they are, for a file that is not a DOS text.
    void put_bytes(std::string_view bytes);
    // Closes the file; true when every write, the flush and the close worked.
    bool close();

private:
    // The bytes go out in large writes.
    void keep(const char* bytes, std::size_t size);
    void keep_whole_lines();  // converts the whole lines of pending_ and keeps them
    void flush();
    // The first step of each system's open(): the file as new, nothing open.
    void restart(bool utf8);

    std::FILE* file_ = nullptr;
    bool failed_ = false;
    char buffer_[1 << 15];
    std::size_t used_ = 0;
    bool utf8_ = false;
    // CP932 text not yet converted (utf8_ only): whole lines with their CR LF,
    // the first whole_ bytes, then the start of an unfinished line.
    std::string pending_;
    std::size_t whole_ = 0;
};

// True when anything (a file, a directory, a link, a device) stands at the path.
bool path_exists(const char* path);

// A folder held open, in which files are named relative to the open folder
// and never through a link: a folder or link put at its path later, or a
// link put at one of its names, receives nothing. On POSIX the names are
// opened at the folder's descriptor; on Windows the folder is held open
// without leave to delete, so that it cannot be renamed or removed while it
// is held, and no name is opened through a reparse point.
class ResultFolder {
public:
    ResultFolder() = default;
    ResultFolder(const ResultFolder&) = delete;
    ResultFolder& operator=(const ResultFolder&) = delete;
    ~ResultFolder() { close(); }

    // Opens the folder at the path: false when it is none, or a link.
    bool open(const char* path);
    void close();
    // Whether anything stands at the name (a link itself, a FIFO, a file).
    bool holds(const char* name) const;
    // Whether a symbolic link (on Windows a reparse point) stands at the name.
    bool holds_link(const char* name) const;
    // The identity of what the name leads to, links followed.
    FileId id_of(const char* name) const;
    // Removes the name (a link itself): false when it could not.
    bool remove(const char* name) const;

private:
    friend class TextFile;
    int fd_ = -1;               // POSIX
    void* handle_ = nullptr;    // Windows
    std::string path_;          // Windows: the names are opened under it
};

// ---- folders (the cross-check reads every log of one)

enum EntryKind : std::uint8_t {
    ENTRY_FILE,    // a regular file, or a symbolic link to one
    ENTRY_FOLDER,  // a folder, or a link to one
    ENTRY_OTHER,   // a FIFO, a device, a socket, a broken link: never opened
};

struct FolderEntry {
    std::string name;
    EntryKind kind;
    long long mtime;  // seconds; the link's target for a link
};

// The entries directly in the folder, "." and ".." left out, in no order;
// false when the folder cannot be read.
bool list_folder(const char* path, std::vector<FolderEntry>& entries);

enum FolderState : std::uint8_t { FOLDER_READY, FOLDER_NOT_FOLDER, FOLDER_FAILED };
// Makes the folder when nothing stands at the path. A symbolic link there,
// or anything but a folder, is FOLDER_NOT_FOLDER.
FolderState make_folder(const char* path);
// Removes the name (a link itself, not what it leads to); false when it
// could not.
bool remove_name(const char* path);
// Whether the path itself is a symbolic link.
bool path_is_link(const char* path);
// The absolute path of what the path names, "." and ".." (and on POSIX
// links) resolved; empty when it cannot be told.
std::string full_path(const char* path);
// The identity of what the path names, links followed; not known when
// nothing is there.
FileId file_id_of(const char* path);

// Whether standard output is a terminal or console.
bool stdout_is_terminal();
// Milliseconds from some fixed moment, never going back.
long long clock_ms();
// The cores this process may run on, at least 1.
int usable_cores();

// ---- file names

// Whether an argument that begins with "/" is an option rather than a name.
// "/VU" always is; "/home/op/LOG" and "//LOG" are absolute paths on POSIX.
bool slash_argument_is_option(const char* arg);

// Where the last component of a path begins: after its last separator, and
// after a drive prefix where the system has drives.
std::size_t name_component_start(std::string_view path);

// ---- process

// Opens standard input, output or error on the null device when it is
// closed, so that no file opened later takes its descriptor.
void open_closed_std_streams();
// A write to a pipe whose reader has gone, or past the file-size limit, fails
// with an error the writer sees instead of ending the process: the console is
// not checked and a report then fails as any failed write does.
void survive_failed_writes();

// ---- machine words

// Eight bytes as one number, the first byte lowest, whatever the machine's
// byte order.
inline std::uint64_t word_of_bytes(const void* bytes) {
    std::uint64_t word;
    std::memcpy(&word, bytes, sizeof word);
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__
    word = __builtin_bswap64(word);
#endif
    return word;
}

// ---- heap

// A zero-filled block, or nullptr when no memory is left.
void* heap_zalloc(std::size_t size);
void heap_free(void* block);
// Test seam: lets only the next count allocations succeed; -1 lifts the cap.
void heap_set_limit(long count);

// Zero-filled memory in pages of its own, for the large blocks that grow
// with the log. A block of half a megabyte or more is laid out for the system's
// large pages where it has them: a large page costs far less to bring in
// than the small pages it stands for, unless large_pages is false: for a
// block of which only a few pages are ever touched. nullptr when there is
// no room.
void* pages_alloc(std::size_t bytes, bool large_pages = true);
void pages_free(void* block, std::size_t bytes);  // the bytes asked for

// Records of one size in large zero-filled blocks, numbered from 0 in the
// order they are taken. They stay until the store goes, which frees its few
// blocks at once. Taking a record counts as one allocation for
// heap_set_limit.
class RecordStore {
public:
    explicit RecordStore(std::size_t record_size, bool large_pages = true)
        : size_(record_size), large_pages_(large_pages) {}
    RecordStore(const RecordStore&) = delete;
    RecordStore& operator=(const RecordStore&) = delete;
    RecordStore(RecordStore&& other) noexcept;  // leaves the other store empty
    RecordStore& operator=(RecordStore&& other) noexcept;
    ~RecordStore();

    // The next record, zero-filled, or nullptr when no memory is left.
    void* take();
    void* at(std::size_t number) const {
        return blocks_[number >> kBlockShift] + (number & (kBlockRecords - 1)) * size_;
    }
    std::size_t count() const { return count_; }
    // No records, the blocks kept for the next ones: the records used are
    // zero-filled again.
    void clear();

private:
    static constexpr int kBlockShift = 15;  // 1.6 MB of station records
    static constexpr std::size_t kBlockRecords = std::size_t{1} << kBlockShift;

    void release();

    std::size_t size_;
    bool large_pages_;
    char** blocks_ = nullptr;
    std::size_t block_capacity_ = 0;
    std::size_t blocks_made_ = 0;
    std::size_t count_ = 0;
};

// ---- other programs and whole files (the web intake)

// The running program's file, or empty when the system does not tell it.
std::string own_program_path();
// Replaces this process with the program, given the arguments after its
// name; it returns only when the program could not be started.
void exec_program(const std::string& path, const std::vector<std::string>& args);
// Runs the program with the arguments after its name in the folder (the
// current one when empty), its standard input on the null device and its
// output into the file `output` (made new; the null device when empty), and
// waits at most timeout_ms for it: its exit status, or -1 when it could not
// be started or was ended at the time.
int run_program(const std::string& path, const std::vector<std::string>& args, const std::string& folder,
                const std::string& output, long timeout_ms);
// Writes the bytes as a new file, on the disk before it returns unless it
// is only for a moment (`durable` false): false when any of it failed, and
// then nothing is left at the path.
bool write_new_file(const char* path, std::string_view bytes, bool durable = true);
// Removes an empty folder: false when it could not.
bool remove_empty_folder(const char* path);
// Puts the file at from in the place of to, in one step: false when it could not.
bool replace_file(const char* from, const char* to);
// A whole regular file of at most max bytes: false when it is none, is
// larger or cannot be read.
bool read_small_file(const char* path, std::string& bytes, std::size_t max);
