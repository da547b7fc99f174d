// The small HTML writer that every page is built with.
#include <string>
#include <string_view>

#include "platform.h"
#include "report.h"

namespace {

constexpr std::string_view kReplacement = "\xef\xbf\xbd";  // U+FFFD

// The C0 controls but tab, line feed and carriage return, and DEL: a page
// may not hold them.
bool forbidden_control(unsigned char c) {
    // The parameter is unsigned so that bytes from 0x80 up compare as large values. As a signed
    // char they would be negative and fall below 0x20.
    return (c < 0x20 && c != '\t' && c != '\n' && c != '\r') || c == 0x7f;
}

bool is_void_element(std::string_view tag) {
    for (std::string_view name : {"meta", "br", "hr", "img", "link", "col", "wbr", "input"})
        if (tag == name) return true;
    return false;
}

}  // namespace

// Appends to out and keeps what is already there. A length of 0 from utf8_sequence_length marks a
// byte that starts no valid sequence: "a", 0xFF, "<" becomes "a", U+FFFD, "&lt;".
void html_escape(std::string& out, std::string_view text, bool attribute) {
    while (!text.empty()) {
        const std::size_t n = utf8_sequence_length(text);
        if (n == 0) {
            out += kReplacement;
            // Dropping a single byte lets decoding pick up again at the next one; without it the
            // loop would not end.
            text.remove_prefix(1);
            continue;
        }
        if (n == 1) {
            const char c = text[0];
            switch (c) {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            // Quotes need escaping just inside attribute values, which start_tag puts between
            // double quotes.
            case '"': out += attribute ? "&quot;" : "\""; break;
            case '\'': out += attribute ? "&#39;" : "'"; break;
            // A carriage return would be read as a line feed.
            case '\r': out += "&#13;"; break;
            default:
                if (forbidden_control(static_cast<unsigned char>(c))) {
                    out += kReplacement;
                } else {
                    out += c;
                }
            }
        } else {
            out.append(text.data(), n);
        }
        text.remove_prefix(n);
    }
}

HtmlWriter::HtmlWriter(TextFile& file, std::string_view lang) : file_(&file) { start(lang); }
HtmlWriter::HtmlWriter(std::string& out, std::string_view lang) : target_(&out) { start(lang); }

void HtmlWriter::start(std::string_view lang) {
    out_ = "<!DOCTYPE html>\n";
    open("html", {{"lang", std::string(lang)}});
}

// Hands the buffer on once it holds 16384 bytes or more. open and text do not come here, so the
// buffer can grow past that until the next element ends.
void HtmlWriter::end_element() {
    constexpr std::size_t kHeld = 1 << 14;
    if (out_.size() >= kHeld) {
        if (file_) file_->put_bytes(out_);
        if (target_) *target_ += out_;
        out_.clear();
    }
}

// Leaves the tag without its ">", which the caller adds in the form it needs. Tag and attribute
// names go out as given; the values alone are escaped.
void HtmlWriter::start_tag(std::string_view tag, HtmlAttrs attrs) {
    out_ += '<';
    out_ += tag;
    for (const HtmlAttr& attr : attrs) {
        out_ += ' ';
        out_ += attr.name;
        out_ += "=\"";
        html_escape(out_, attr.value, true);
        out_ += '"';
    }
}

void HtmlWriter::open(std::string_view tag, HtmlAttrs attrs) {
    start_tag(tag, attrs);
    out_ += ">\n";
    // The name is kept on the stack so that close can write the matching end tag later, innermost
    // element first.
    open_.emplace_back(tag);
    if (tag == "svg") ++svg_depth_;
}

// With nothing open this does nothing, so a surplus call can't upset the stack or svg_depth_.
void HtmlWriter::close() {
    if (open_.empty()) return;
    if (open_.back() == "svg") --svg_depth_;
    out_ += "</" + open_.back() + ">\n";
    open_.pop_back();
    end_element();
}

void HtmlWriter::leaf(std::string_view tag, HtmlAttrs attrs, std::string_view text) {
    start_tag(tag, attrs);
    out_ += '>';
    html_escape(out_, text, false);
    out_ += "</";
    out_ += tag;
    out_ += ">\n";
    end_element();
}

void HtmlWriter::empty(std::string_view tag, HtmlAttrs attrs) {
    start_tag(tag, attrs);
    // Outside SVG only a void element may stand without its end tag.
    if (svg_depth_ > 0) {
        out_ += "/>\n";
    } else if (is_void_element(tag)) {
        out_ += ">\n";
    } else {
        out_ += "></";
        out_ += tag;
        out_ += ">\n";
    }
    end_element();
}

void HtmlWriter::text(std::string_view utf8) { html_escape(out_, utf8, false); }

// Closes what is still open, the html element from start included, then passes on the rest that
// stayed under the limit in end_element.
void HtmlWriter::finish() {
    while (!open_.empty()) close();
    if (file_) file_->put_bytes(out_);
    if (target_) *target_ += out_;
    out_.clear();
}
