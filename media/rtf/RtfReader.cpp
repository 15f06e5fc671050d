#include "media/rtf/RtfReader.h"

#include "media/rtf/RtfCodePages.h"

#include <QColor>
#include <QFont>
#include <QStringDecoder>
#include <QTextBlockFormat>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextDocument>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace {

// Groups nested deeper than this share the state of the deepest kept one, so that a file of nothing
// but '{' cannot make the reader's memory grow with it. Real documents stay below 20 levels.
constexpr int MaxDepth = 512;
// RTF control words have at most 32 letters; longer ones are read whole and ignored.
constexpr std::size_t MaxWordLength = 32;
// Indents and spacings beyond 22 inches are clamped; they would only push the text out of view.
constexpr int MaxTwips = 31680;
// Font sizes in half points: 0.5 .. 1638 points, the range Qt's fonts accept.
constexpr int MaxHalfPoints = 3276;
// \uc beyond this skips nothing more that a real writer would emit.
constexpr int MaxFallbackSkip = 16;
// Twips to the document's pixels at the 96 dots per inch of the layout.
constexpr double TwipsPerPixel = 15.0;
constexpr double PixelsPerPoint = 96.0 / 72.0;
// Paragraphs a document is given; further paragraph marks end lines of the last one. Qt spends a few
// microseconds inserting and laying out each paragraph, so a damaged file of a few hundred thousand
// would take seconds, while a line break costs little more than a character. Rules files have a
// hundred or two.
constexpr int MaxParagraphs = 10000;
// Character formats kept for reuse; a rules file uses only a handful.
constexpr std::size_t MaxCachedCharFormats = 8;
// What a document is given at most, so that the rules viewer shows any damaged file at once: Qt
// takes about a microsecond to insert and lay out each character and ten to insert each run of text
// of its own format, so a megabyte of text, or of runs, would take seconds. The rules texts have
// about 6 000 characters and a few hundred runs each; past either bound the rest of the file is
// left unread.
constexpr int MaxCharacters = 40'000;
constexpr int MaxRuns = 5'000;
// Qt lays out a word with no break in it in time that grows with the square of its length: a
// hundred thousand letters take seconds even where it may break a word anywhere. A word longer than
// any real one is given a zero-width space, a break opportunity that shows nothing, after every
// this many characters.
constexpr int MaxUnbrokenWord = 200;
constexpr char16_t ZeroWidthSpace = 0x200B;

bool BreaksWords(QChar ch) {
    return ch.isSpace() || ch == QChar(ZeroWidthSpace);
}

// Qt 6.4's text layout never finishes a document taller than 8 388 607 pixels (its QFIXED_MAX), and a
// few thousand lines at the largest font size are that tall; short of that, a megabyte of text still
// takes a third of a second to lay out. So the reader keeps an estimate from above of the laid-out
// height and stops adding to the document once the estimate reaches 400 000 pixels: a twentieth of
// that limit, more than 250 times the height of the rules texts (about 1 500 pixels each).
class HeightEstimate {
public:
    // A line or an empty paragraph in a font of fontPx pixels, after spacePx of paragraph spacing.
    void addLine(double fontPx, double spacePx = 0) { height_ += spacePx + LineSpacing * fontPx; }

    // A character on lines shortened by indentPx of paragraph indents. Every character counts as
    // wide as its font's em, a tab as a tab stop; the view is taken narrower than the rules viewer's.
    void addChar(QChar ch, double fontPx, double indentPx) {
        if (ch == QChar::LineSeparator) {
            addLine(fontPx);
            return;
        }
        const double width = ch == u'\t' ? std::max(fontPx, TabStopPixels) : fontPx;
        const double lineWidth = std::max(ViewWidth - indentPx, fontPx);
        height_ += width / lineWidth * LineSpacing * fontPx;
    }

    bool full() const { return height_ >= MaxHeight; }

private:
    static constexpr double MaxHeight = 400'000;
    static constexpr double LineSpacing = 1.5;  // line height per pixel of font size
    static constexpr double TabStopPixels = 80; // Qt's default tab stop distance
    static constexpr double ViewWidth = 300;

    double height_ = 0;
};

enum class Destination { Text, Skip, FontTable, ColorTable };

enum class Align { Unset, Left, Center, Right, Justify };

struct CharProps {
    int font = -1; // font table number; -1 until \f, meaning the \deff font
    int halfPoints = 24;
    int color = 0;     // colour table index; 0 and unknown indexes are the default colour
    int highlight = 0; // colour table index of the background
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strike = false;
    bool hidden = false;
    bool operator==(const CharProps&) const = default;
};

struct ParaProps {
    Align align = Align::Unset;
    int left = 0; // twips
    int right = 0;
    int firstLine = 0;
    int before = 0;
    int after = 0;
    bool operator==(const ParaProps&) const = default;
};

// Everything an RTF group saves and restores.
struct GroupState {
    Destination destination = Destination::Text;
    CharProps chars;
    ParaProps para;
    int fallbackSkip = 1; // \uc
};

struct Font {
    QString name;
    int codePage = 0; // 0: the document's \ansicpg
};

enum class Word {
    // document
    Ansi,
    Mac,
    Pc,
    Pca,
    AnsiCpg,
    Deff,
    // destinations
    FontTable,
    ColorTable,
    SkippedDestination,
    // font and colour tables
    Charset,
    Red,
    Green,
    Blue,
    // text
    Par,
    Line,
    Tab,
    Cell,
    Unicode,
    FallbackCount,
    Bin,
    Emdash,
    Endash,
    Lquote,
    Rquote,
    Ldblquote,
    Rdblquote,
    Bullet,
    Emspace,
    Enspace,
    // paragraph properties
    Pard,
    AlignLeft,
    AlignCenter,
    AlignRight,
    AlignJustify,
    LeftIndent,
    RightIndent,
    FirstIndent,
    SpaceBefore,
    SpaceAfter,
    // character properties
    Plain,
    Bold,
    Italic,
    Underline,
    UnderlineNone,
    Strike,
    Hidden,
    FontSize,
    FontNumber,
    Color,
    Highlight,
};

const std::unordered_map<std::string_view, Word>& Words() {
    static const std::unordered_map<std::string_view, Word> words = [] {
        std::unordered_map<std::string_view, Word> w{
            {"ansi", Word::Ansi},
            {"mac", Word::Mac},
            {"pc", Word::Pc},
            {"pca", Word::Pca},
            {"ansicpg", Word::AnsiCpg},
            {"deff", Word::Deff},
            {"fonttbl", Word::FontTable},
            {"colortbl", Word::ColorTable},
            {"fcharset", Word::Charset},
            {"red", Word::Red},
            {"green", Word::Green},
            {"blue", Word::Blue},
            {"par", Word::Par},
            {"sect", Word::Par},
            {"page", Word::Par},
            {"row", Word::Par},
            {"nestrow", Word::Par},
            {"line", Word::Line},
            {"tab", Word::Tab},
            {"cell", Word::Cell},
            {"nestcell", Word::Cell},
            {"u", Word::Unicode},
            {"uc", Word::FallbackCount},
            {"bin", Word::Bin},
            {"emdash", Word::Emdash},
            {"endash", Word::Endash},
            {"lquote", Word::Lquote},
            {"rquote", Word::Rquote},
            {"ldblquote", Word::Ldblquote},
            {"rdblquote", Word::Rdblquote},
            {"bullet", Word::Bullet},
            {"emspace", Word::Emspace},
            {"enspace", Word::Enspace},
            {"qmspace", Word::Enspace},
            {"pard", Word::Pard},
            {"ql", Word::AlignLeft},
            {"qc", Word::AlignCenter},
            {"qr", Word::AlignRight},
            {"qj", Word::AlignJustify},
            {"qd", Word::AlignJustify},
            {"li", Word::LeftIndent},
            {"ri", Word::RightIndent},
            {"fi", Word::FirstIndent},
            {"sb", Word::SpaceBefore},
            {"sa", Word::SpaceAfter},
            {"plain", Word::Plain},
            {"b", Word::Bold},
            {"i", Word::Italic},
            {"ulnone", Word::UnderlineNone},
            {"strike", Word::Strike},
            {"striked", Word::Strike},
            {"v", Word::Hidden},
            {"fs", Word::FontSize},
            {"f", Word::FontNumber},
            {"cf", Word::Color},
            {"highlight", Word::Highlight},
            {"cb", Word::Highlight},
        };
        for (std::string_view underline :
             {"ul", "uld", "uldash", "uldashd", "uldashdd", "uldb", "ulhwave", "ulldash", "ulth", "ulthd",
              "ulthdash", "ulthdashd", "ulthdashdd", "ulthldash", "ululdbwave", "ulw", "ulwave"})
            w.emplace(underline, Word::Underline);
        // Destinations whose content is not text of the document (or not text we can show).
        for (std::string_view skipped :
             {"annotation", "atnauthor",  "atnid",   "author",    "buptim",       "colorschememapping",
              "comment",    "company",    "creatim", "datastore", "doccomm",      "docvar",
              "fldinst",    "footer",     "footerf", "footerl",   "footerr",      "footnote",
              "ftncn",      "ftnsep",     "ftnsepc", "generator", "header",       "headerf",
              "headerl",    "headerr",    "info",    "keywords",  "latentstyles", "listoverridetable",
              "listtable",  "nonshppict", "object",  "objdata",   "operator",     "pgdsctbl",
              "pict",       "printim",    "private", "revtbl",    "revtim",       "rsidtbl",
              "shpinst",    "stylesheet", "subject", "tc",        "themedata",    "title",
              "txe",        "userprops",  "xe",      "xmlnstbl"})
            w.emplace(skipped, Word::SkippedDestination);
        return w;
    }();
    return words;
}

int ClampTwips(long long value) {
    return static_cast<int>(std::clamp<long long>(value, -MaxTwips, MaxTwips));
}

int HexValue(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

bool IsAsciiLetter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
bool IsAsciiDigit(char c) {
    return c >= '0' && c <= '9';
}

// Where the "{\rtf" of an RTF document starts, or -1.
qsizetype RtfStart(const QByteArray& bytes) {
    qsizetype pos = bytes.startsWith("\xEF\xBB\xBF") ? 3 : 0;
    while (pos < bytes.size() &&
           (bytes[pos] == ' ' || bytes[pos] == '\t' || bytes[pos] == '\r' || bytes[pos] == '\n'))
        ++pos;
    return bytes.mid(pos, 5) == "{\\rtf" ? pos : -1;
}

class Reader {
public:
    Reader(const QByteArray& bytes, qsizetype start, QTextDocument& doc)
        : data_(bytes.constData()), size_(bytes.size()), pos_(start), cursor_(&doc) {}

    void run() {
        // One edit block for the whole build: without it the document lays the paragraph out again
        // after every inserted run, which makes a paragraph of many runs cost the square of them.
        cursor_.beginEditBlock();
        while (pos_ < size_) {
            const char c = data_[pos_++];
            if (c == '{') {
                openGroup();
            } else if (c == '}') {
                if (!closeGroup())
                    break; // the document's own group has ended; anything after it is not read
            } else if (c == '\\') {
                controlSequence();
            } else if (c != '\r' && c != '\n') {
                textByte(static_cast<unsigned char>(c));
            }
        }
        finish();
        cursor_.endEditBlock();
    }

private:
    // ---- groups ----

    void openGroup() {
        fallbackLeft_ = 0;
        if (stack_.size() >= MaxDepth) {
            ++overflow_;
            return;
        }
        stack_.push_back(state_);
    }

    // Returns false when the closed group was the outermost one.
    // The text read so far stays unwritten: it is written when text of other properties follows, so
    // groups that change nothing (or nothing the text shows) cost no run of their own.
    bool closeGroup() {
        fallbackLeft_ = 0;
        if (overflow_ > 0) {
            --overflow_;
            return true;
        }
        if (stack_.empty())
            return false;
        const Destination closing = state_.destination;
        state_ = stack_.back();
        stack_.pop_back();
        // A font entry written as its own group may lack the closing ';'.
        if (closing == Destination::FontTable)
            commitFont();
        return !stack_.empty();
    }

    // ---- control words and symbols ----

    void controlSequence() {
        if (pos_ >= size_)
            return;
        const char c = data_[pos_];
        if (IsAsciiLetter(c)) {
            controlWord();
            return;
        }
        ++pos_;
        if (c == '\'') {
            hexByte();
            return;
        }
        if (fallbackLeft_ > 0) {
            --fallbackLeft_;
            return;
        }
        switch (c) {
        case '\\':
        case '{':
        case '}':
            textByte(static_cast<unsigned char>(c));
            break;
        case '~':
            textChar(QChar(0x00A0));
            break;
        case '_':
            textChar(QChar(0x2011));
            break;
        case '*':
            state_.destination = Destination::Skip;
            break;
        case '\r':
        case '\n':
            paragraph();
            break; // a backslash before a line end is read as \par
        case '\t':
            textChar(QChar('\t'));
            break;
        default:
            break; // \- optional hyphen, \| \: and the unknown ones show nothing
        }
    }

    void hexByte() {
        // A broken \' shows nothing: its one hex digit is dropped, anything else is read normally.
        const int high = pos_ < size_ ? HexValue(data_[pos_]) : -1;
        if (high < 0)
            return;
        ++pos_;
        const int low = pos_ < size_ ? HexValue(data_[pos_]) : -1;
        if (low < 0)
            return;
        ++pos_;
        const int value = high * 16 + low;
        if (fallbackLeft_ > 0) {
            --fallbackLeft_;
            return;
        }
        textByte(static_cast<unsigned char>(value));
    }

    void controlWord() {
        const qsizetype nameStart = pos_;
        while (pos_ < size_ && IsAsciiLetter(data_[pos_]))
            ++pos_;
        const std::string_view name(data_ + nameStart, static_cast<std::size_t>(pos_ - nameStart));

        bool hasParam = false;
        long long param = 0;
        bool negative = false;
        if (pos_ + 1 < size_ && data_[pos_] == '-' && IsAsciiDigit(data_[pos_ + 1])) {
            negative = true;
            ++pos_;
        }
        while (pos_ < size_ && IsAsciiDigit(data_[pos_])) {
            hasParam = true;
            // Saturate: the digits are all read, the value stops growing past the 32-bit range.
            param = std::min<long long>(param * 10 + (data_[pos_] - '0'), INT32_MAX + 1LL);
            ++pos_;
        }
        if (negative)
            param = -param;
        param = std::clamp<long long>(param, INT32_MIN, INT32_MAX);
        if (pos_ < size_ && data_[pos_] == ' ')
            ++pos_;

        if (name.size() > MaxWordLength)
            return;
        const auto& words = Words();
        const auto found = words.find(name);
        if (found == words.end()) {
            if (fallbackLeft_ > 0)
                --fallbackLeft_;
            return;
        }
        const Word word = found->second;
        if (word == Word::Bin) { // binary data is skipped wherever it is, also inside a fallback
            skipBinary(hasParam ? param : 0);
            if (fallbackLeft_ > 0)
                --fallbackLeft_;
            return;
        }
        if (fallbackLeft_ > 0) {
            --fallbackLeft_;
            return;
        }
        if (state_.destination == Destination::Skip)
            return;
        const int value = static_cast<int>(param);
        const bool on = !hasParam || value != 0;

        switch (word) {
        case Word::Ansi:
            documentCodePage_ = 1252;
            break;
        case Word::Mac:
            documentCodePage_ = 10000;
            break;
        case Word::Pc:
            documentCodePage_ = 437;
            break;
        case Word::Pca:
            documentCodePage_ = 850;
            break;
        case Word::AnsiCpg:
            if (hasParam && value > 0 && value <= 65535)
                documentCodePage_ = value;
            break;
        case Word::Deff:
            if (hasParam)
                defaultFont_ = value;
            break;

        case Word::FontTable:
            flushText();
            state_.destination = Destination::FontTable;
            break;
        case Word::ColorTable:
            flushText();
            state_.destination = Destination::ColorTable;
            colorPending_ = ColorEntry{};
            break;
        case Word::SkippedDestination:
            state_.destination = Destination::Skip;
            break;

        case Word::Charset:
            if (state_.destination == Destination::FontTable && hasParam)
                fontPending_.codePage = CodePageOfCharset(value);
            break;
        case Word::Red:
            colorComponent(colorPending_.red, value);
            break;
        case Word::Green:
            colorComponent(colorPending_.green, value);
            break;
        case Word::Blue:
            colorComponent(colorPending_.blue, value);
            break;

        case Word::Par:
            paragraph();
            break;
        case Word::Line:
            textChar(QChar(QChar::LineSeparator));
            break;
        case Word::Tab:
        case Word::Cell:
            textChar(QChar('\t'));
            break;
        case Word::Unicode:
            unicodeChar(value);
            break;
        case Word::FallbackCount:
            if (hasParam)
                state_.fallbackSkip = std::clamp(value, 0, MaxFallbackSkip);
            break;
        case Word::Emdash:
            textChar(QChar(0x2014));
            break;
        case Word::Endash:
            textChar(QChar(0x2013));
            break;
        case Word::Lquote:
            textChar(QChar(0x2018));
            break;
        case Word::Rquote:
            textChar(QChar(0x2019));
            break;
        case Word::Ldblquote:
            textChar(QChar(0x201C));
            break;
        case Word::Rdblquote:
            textChar(QChar(0x201D));
            break;
        case Word::Bullet:
            textChar(QChar(0x2022));
            break;
        case Word::Emspace:
            textChar(QChar(0x2003));
            break;
        case Word::Enspace:
            textChar(QChar(0x2002));
            break;

        case Word::Pard:
            state_.para = ParaProps{Align::Left};
            break;
        case Word::AlignLeft:
            state_.para.align = Align::Left;
            break;
        case Word::AlignCenter:
            state_.para.align = Align::Center;
            break;
        case Word::AlignRight:
            state_.para.align = Align::Right;
            break;
        case Word::AlignJustify:
            state_.para.align = Align::Justify;
            break;
        case Word::LeftIndent:
            state_.para.left = ClampTwips(param);
            break;
        case Word::RightIndent:
            state_.para.right = ClampTwips(param);
            break;
        case Word::FirstIndent:
            state_.para.firstLine = ClampTwips(param);
            break;
        case Word::SpaceBefore:
            state_.para.before = ClampTwips(param);
            break;
        case Word::SpaceAfter:
            state_.para.after = ClampTwips(param);
            break;

        default:
            characterProperty(word, value, hasParam, on);
            break;
        }
    }

    void characterProperty(Word word, int value, bool hasParam, bool on) {
        if (state_.destination == Destination::FontTable) {
            if (word == Word::FontNumber && hasParam)
                fontPending_.number = value;
            return;
        }
        if (state_.destination != Destination::Text)
            return;
        CharProps& chars = state_.chars; // the text so far keeps the properties it was written with
        switch (word) {
        case Word::Plain:
            chars = CharProps{};
            break;
        case Word::Bold:
            chars.bold = on;
            break;
        case Word::Italic:
            chars.italic = on;
            break;
        case Word::Underline:
            chars.underline = on;
            break;
        case Word::UnderlineNone:
            chars.underline = false;
            break;
        case Word::Strike:
            chars.strike = on;
            break;
        case Word::Hidden:
            chars.hidden = on;
            break;
        case Word::FontSize:
            if (hasParam && value > 0)
                chars.halfPoints = std::min(value, MaxHalfPoints);
            break;
        case Word::FontNumber:
            if (hasParam)
                chars.font = value;
            break;
        case Word::Color:
            if (hasParam)
                chars.color = value;
            break;
        case Word::Highlight:
            if (hasParam)
                chars.highlight = value;
            break;
        default:
            break;
        }
    }

    void skipBinary(long long count) {
        const long long left = size_ - pos_;
        pos_ += static_cast<qsizetype>(std::clamp<long long>(count, 0, left));
    }

    // ---- text ----

    void textByte(unsigned char byte) {
        if (fallbackLeft_ > 0) {
            --fallbackLeft_;
            return;
        }
        switch (state_.destination) {
        case Destination::Skip:
            return;
        case Destination::FontTable:
            if (byte == ';')
                commitFont();
            else
                fontPending_.nameBytes.append(static_cast<char>(byte));
            return;
        case Destination::ColorTable:
            if (byte == ';')
                commitColor();
            return;
        case Destination::Text:
            break;
        }
        if (state_.chars.hidden)
            return;
        if (byte == '\t') {
            textChar(QChar('\t'));
            return;
        }
        if (byte < 0x20)
            return; // control bytes are not text
        const int codePage = currentCodePage();
        startRun();
        if (!pendingBytes_.isEmpty() && codePage != pendingCodePage_)
            flushBytes();
        writePendingLineBreak();
        pendingCodePage_ = codePage;
        if (byte != ' ' && ++wordLength_ > MaxUnbrokenWord) {
            flushBytes();
            run_.append(QChar(ZeroWidthSpace));
            wordLength_ = 1;
        } else if (byte == ' ') {
            wordLength_ = 0;
        }
        pendingBytes_.append(static_cast<char>(byte));
        countChar(QChar(' ')); // a byte is at most one character
    }

    void textChar(QChar ch) {
        if (state_.destination != Destination::Text || state_.chars.hidden)
            return;
        startRun();
        flushBytes();
        writePendingLineBreak();
        if (BreaksWords(ch)) {
            wordLength_ = 0;
        } else if (++wordLength_ > MaxUnbrokenWord) {
            run_.append(QChar(ZeroWidthSpace));
            wordLength_ = 1;
        }
        run_.append(ch);
        countChar(ch);
    }

    // Text is about to be added with the current properties: the text read before it with other
    // character properties is written first.
    void startRun() {
        if ((!run_.isEmpty() || !pendingBytes_.isEmpty() || lineBreakPending_) && state_.chars != runChars_) {
            flushText();
            // Runs that paragraph marks end are bounded by MaxParagraphs; these by MaxRuns.
            if (++runs_ >= MaxRuns)
                pos_ = size_;
        }
        runChars_ = state_.chars;
        lastPara_ = state_.para;
    }

    // ---- the height estimate ----

    double fontPixels() const { return state_.chars.halfPoints / 2.0 * PixelsPerPoint; }

    void countChar(QChar ch) {
        if (++characters_ >= MaxCharacters)
            pos_ = size_;
        const double indent =
            (std::max(state_.para.left, 0) + std::max(state_.para.right, 0)) / TwipsPerPixel;
        height_.addChar(ch, fontPixels(), indent);
        stopWhenFull();
    }

    void countLine(double spacePx) {
        height_.addLine(fontPixels(), spacePx);
        stopWhenFull();
    }

    // What was read so far stays; the rest of the file is left unread.
    void stopWhenFull() {
        if (height_.full())
            pos_ = size_;
    }

    void unicodeChar(int value) {
        // \u takes a signed 16-bit number; negative values stand for the upper half.
        if (value < 0)
            value += 65536;
        if (state_.destination == Destination::Text) {
            if (value > 0 && value <= 0xFFFF && (value >= 0x20 || value == '\t'))
                textChar(QChar(static_cast<char16_t>(value)));
        }
        fallbackLeft_ = state_.fallbackSkip;
    }

    void paragraph() {
        if (state_.destination != Destination::Text)
            return;
        if (paragraphs_ >= MaxParagraphs) {
            // Like the break of a \par, the line break is written only when more content follows.
            writePendingLineBreak();
            lineBreakPending_ = true;
            countLine(0);
            return;
        }
        flushText();
        wordLength_ = 0;
        startPendingBlock();
        setCurrentBlockFormat(state_.para);
        blockPending_ = true;
        lastPara_ = state_.para;
        ++paragraphs_;
        countLine((std::max(state_.para.before, 0) + std::max(state_.para.after, 0)) / TwipsPerPixel);
    }

    // Past MaxParagraphs a paragraph mark is held back as a line break of the current text run.
    void writePendingLineBreak() {
        if (!lineBreakPending_)
            return;
        lineBreakPending_ = false;
        flushBytes();
        run_.append(QChar(QChar::LineSeparator));
    }

    // The break of a \par is made only when more content follows, so the document does not end in
    // an empty paragraph that the file's last \par would otherwise leave.
    void startPendingBlock() {
        if (!blockPending_)
            return;
        // The new paragraph is given the properties in force now, which in most files are the ones
        // its own \par finds; setting them again there is then skipped.
        cursor_.insertBlock(blockFormat(state_.para), charFormat(state_.chars));
        currentBlockPara_ = state_.para;
        blockPending_ = false;
    }

    // Gives the paragraph at the cursor the format of para; a block's format is costly to change.
    void setCurrentBlockFormat(const ParaProps& para) {
        if (currentBlockPara_ == para)
            return;
        cursor_.setBlockFormat(blockFormat(para));
        currentBlockPara_ = para;
    }

    void flushBytes() {
        if (pendingBytes_.isEmpty())
            return;
        run_ += decoder_.decode(pendingCodePage_, pendingBytes_);
        pendingBytes_.clear();
    }

    void flushText() {
        flushBytes();
        if (run_.isEmpty())
            return;
        startPendingBlock();
        // A lone surrogate (a \u pair cut in half) would be a broken character; show U+FFFD.
        for (qsizetype i = 0; i < run_.size(); ++i) {
            const QChar ch = run_[i];
            if (ch.isHighSurrogate() && i + 1 < run_.size() && run_[i + 1].isLowSurrogate())
                ++i;
            else if (ch.isSurrogate())
                run_[i] = QChar(QChar::ReplacementCharacter);
        }
        cursor_.insertText(run_, charFormat(runChars_));
        run_.clear();
    }

    void finish() {
        flushText();
        if (!blockPending_)
            setCurrentBlockFormat(lastPara_);
    }

    // ---- tables ----

    void commitFont() {
        if (fontPending_.number >= 0 || !fontPending_.nameBytes.isEmpty()) {
            const int codePage = fontPending_.codePage ? fontPending_.codePage : documentCodePage_;
            Font font{decoder_.decode(codePage, fontPending_.nameBytes).trimmed(), fontPending_.codePage};
            if (fontPending_.number >= 0) {
                fonts_[fontPending_.number] = font;
                charFormats_.clear();
            }
        }
        fontPending_ = FontEntry{};
    }

    void colorComponent(int& component, int value) {
        if (state_.destination != Destination::ColorTable)
            return;
        component = std::clamp(value, 0, 255);
        colorPending_.given = true;
    }

    void commitColor() {
        colors_.push_back(colorPending_.given
                              ? QColor(colorPending_.red, colorPending_.green, colorPending_.blue)
                              : QColor());
        colorPending_ = ColorEntry{};
        charFormats_.clear();
    }

    // ---- formats ----

    int currentCodePage() const {
        const int number = state_.chars.font >= 0 ? state_.chars.font : defaultFont_;
        const auto found = fonts_.find(number);
        if (found != fonts_.end() && found->second.codePage != 0)
            return found->second.codePage;
        return documentCodePage_;
    }

    QColor tableColor(int index) const {
        if (index <= 0 || static_cast<std::size_t>(index) >= colors_.size())
            return {};
        return colors_[static_cast<std::size_t>(index)];
    }

    // The format of the current character properties. Building one costs more than a run of text
    // usually does, and a document switches between a few of them (bold and plain, say), so the
    // last few are kept until the fonts or the colours change.
    const QTextCharFormat& charFormat(const CharProps& chars) {
        for (const auto& [props, format] : charFormats_)
            if (props == chars)
                return format;
        if (charFormats_.size() < MaxCachedCharFormats) {
            charFormats_.emplace_back(chars, makeCharFormat(chars));
            return charFormats_.back().second;
        }
        auto& slot = charFormats_[nextCharFormatSlot_];
        nextCharFormatSlot_ = (nextCharFormatSlot_ + 1) % MaxCachedCharFormats;
        slot = {chars, makeCharFormat(chars)};
        return slot.second;
    }

    QTextCharFormat makeCharFormat(const CharProps& chars) const {
        QTextCharFormat format;
        const auto font = fonts_.find(chars.font >= 0 ? chars.font : defaultFont_);
        if (font != fonts_.end() && !font->second.name.isEmpty())
            format.setFontFamilies(QStringList{font->second.name});
        format.setFontPointSize(chars.halfPoints / 2.0);
        format.setFontWeight(chars.bold ? QFont::Bold : QFont::Normal);
        format.setFontItalic(chars.italic);
        format.setFontUnderline(chars.underline);
        format.setFontStrikeOut(chars.strike);
        if (const QColor color = tableColor(chars.color); color.isValid())
            format.setForeground(color);
        if (const QColor color = tableColor(chars.highlight); color.isValid())
            format.setBackground(color);
        return format;
    }

    const QTextBlockFormat& blockFormat(const ParaProps& para) {
        if (blockFormatProps_ != para) {
            blockFormat_ = makeBlockFormat(para);
            blockFormatProps_ = para;
        }
        return blockFormat_;
    }

    static QTextBlockFormat makeBlockFormat(const ParaProps& para) {
        QTextBlockFormat format;
        switch (para.align) {
        case Align::Unset:
            break;
        case Align::Left:
            format.setAlignment(Qt::AlignLeft);
            break;
        case Align::Center:
            format.setAlignment(Qt::AlignHCenter);
            break;
        case Align::Right:
            format.setAlignment(Qt::AlignRight);
            break;
        case Align::Justify:
            format.setAlignment(Qt::AlignJustify);
            break;
        }
        // A negative indent would start the text left of the view; a hanging first line may reach
        // back to the page edge but not beyond it.
        const int left = std::max(para.left, 0);
        format.setLeftMargin(left / TwipsPerPixel);
        format.setRightMargin(std::max(para.right, 0) / TwipsPerPixel);
        format.setTextIndent(std::max(para.firstLine, -left) / TwipsPerPixel);
        format.setTopMargin(std::max(para.before, 0) / TwipsPerPixel);
        format.setBottomMargin(std::max(para.after, 0) / TwipsPerPixel);
        return format;
    }

    struct FontEntry {
        int number = -1;
        int codePage = 0;
        QByteArray nameBytes;
    };
    struct ColorEntry {
        int red = 0;
        int green = 0;
        int blue = 0;
        bool given = false;
    };

    const char* data_;
    qsizetype size_;
    qsizetype pos_;
    QTextCursor cursor_;
    CodePageDecoder decoder_;

    GroupState state_;
    std::vector<GroupState> stack_;
    int overflow_ = 0;     // groups opened beyond MaxDepth and not yet closed
    int fallbackLeft_ = 0; // characters still to skip after a \u

    int documentCodePage_ = 1252;
    int defaultFont_ = 0;
    std::unordered_map<int, Font> fonts_;
    FontEntry fontPending_;
    std::vector<QColor> colors_;
    ColorEntry colorPending_;

    QByteArray pendingBytes_; // text bytes not yet decoded, all of pendingCodePage_
    int pendingCodePage_ = 1252;
    QString run_; // decoded text not yet in the document, all of the character properties runChars_
    CharProps runChars_;
    int characters_ = 0; // characters given to the document
    int wordLength_ = 0; // characters since the last space or break opportunity
    int runs_ = 0;       // runs of text ended by a change of character properties
    bool blockPending_ = false;
    int paragraphs_ = 0;            // paragraph marks that ended a paragraph
    bool lineBreakPending_ = false; // a paragraph mark past MaxParagraphs not yet written
    HeightEstimate height_;
    ParaProps lastPara_;
    // The paragraph properties the block at the cursor was given; none for the document's first
    // block, which starts with an empty format.
    std::optional<ParaProps> currentBlockPara_;

    std::vector<std::pair<CharProps, QTextCharFormat>> charFormats_; // made by makeCharFormat
    std::size_t nextCharFormatSlot_ = 0;        // the one to replace next once the cache is full
    std::optional<ParaProps> blockFormatProps_; // what blockFormat_ was made from
    QTextBlockFormat blockFormat_;
};

// Runs fn with the document's undo history off, so that filling it leaves nothing to undo.
template <typename Fn> void WithoutUndo(QTextDocument& doc, Fn fn) {
    const bool undo = doc.isUndoRedoEnabled();
    doc.setUndoRedoEnabled(false);
    fn();
    doc.setUndoRedoEnabled(undo);
}

} // namespace

bool IsRtf(const QByteArray& bytes) {
    return RtfStart(bytes) >= 0;
}

bool ReadRtf(const QByteArray& bytes, QTextDocument& doc) {
    const qsizetype start = RtfStart(bytes);
    if (start < 0)
        return false;
    WithoutUndo(doc, [&] {
        doc.clear();
        Reader reader(bytes, start, doc);
        reader.run();
    });
    return true;
}

QString DecodePlainText(const QByteArray& bytes) {
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8.decode(bytes);
    if (utf8.hasError())
        text = DecodeCodePage(1251, bytes);
    else if (text.startsWith(QChar(QChar::ByteOrderMark)))
        text.remove(0, 1);
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QChar('\r'), QChar('\n'));
    text.remove(QChar(0));
    return text;
}

bool ReadRichOrPlainText(const QByteArray& bytes, QTextDocument& doc) {
    if (ReadRtf(bytes, doc))
        return true;
    QString text = DecodePlainText(bytes);
    // As in rich text, lines past MaxParagraphs stay in the last paragraph, and the text ends where
    // the document would grow too tall to lay out, or after MaxCharacters.
    text.truncate(MaxCharacters);
    QString broken;
    int wordLength = 0;
    for (const QChar ch : std::as_const(text)) {
        if (BreaksWords(ch)) {
            wordLength = 0;
        } else if (++wordLength > MaxUnbrokenWord) {
            broken.append(QChar(ZeroWidthSpace));
            wordLength = 1;
        }
        broken.append(ch);
    }
    text = std::move(broken);
    const QFont font = doc.defaultFont();
    const double fontPx = font.pixelSize() > 0 ? font.pixelSize() : font.pointSizeF() * PixelsPerPoint;
    HeightEstimate height;
    int lineEnds = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text.at(i) == u'\n') {
            height.addLine(fontPx);
            if (++lineEnds > MaxParagraphs)
                text[i] = QChar(QChar::LineSeparator);
        } else {
            height.addChar(text.at(i), fontPx, 0);
        }
        if (height.full()) {
            text.truncate(i + 1);
            break;
        }
    }
    WithoutUndo(doc, [&] {
        doc.clear();
        doc.setPlainText(text);
    });
    return false;
}
