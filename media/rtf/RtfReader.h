#pragma once
// Our reader of rich-text (RTF) files into a QTextDocument, made for the rules files: it understands
// what common word processors and WordPad write for formatted text and leaves out the rest
// (pictures, tables' geometry, styles, fields' instructions, document information).
//
// It never fails once a file starts like RTF: a damaged file (unbalanced braces, a cut-off end,
// absurd numbers, very deep nesting) gives whatever text could be read, in time linear in its size.
// What a damaged file can cost is bounded, so that the rules viewer shows any file under the size
// cap at once: past 10 000 paragraphs a paragraph mark breaks a line of the last paragraph instead;
// a word longer than 200 characters gets a zero-width space (a break opportunity) after every 200;
// and the document ends after 40 000 characters (several times the rules texts), after 5 000 runs
// of text ended by a change of character properties, or where it would grow too tall to lay out
// (see HeightEstimate), whichever comes first.
//
// Understood: groups; \ansi \mac \pc \pca \ansicpgN and each font's \fcharsetN, with \'hh bytes
// decoded in the code page of the current font; \uN with \ucN fallback skipping; \par \pard \line
// \tab \page \sect \row \cell; \qc \ql \qr \qj; \b \i \ul (and its kinds) \ulnone \strike \v and
// their 0 forms; \plain; \fsN; \fN through the font table and \deffN; \cfN and \highlightN / \cbN
// through the colour table; \li \ri \fi \sb \sa; \binN; the control symbols \\ \{ \} \~ \- \_;
// skipped destinations (any group opened with \*, and the known ones such as \stylesheet, \info,
// \pict, \object, \header, \footer, \fldinst; the text of unknown groups without \* is shown).
//
// Alignment: a paragraph for which the file sets no alignment (no \q* and no \pard before it) is
// left without one in its block format, so it follows the document's default text option -- the
// rules viewer makes that centred. \pard resets the paragraph to RTF's own default, left, so files
// written by word processors (which open every paragraph with \pard) keep exactly their alignment.

#include <QByteArray>
#include <QString>
#include <QtGlobal>

class QTextDocument;

namespace tarvelo {
// The largest rules file the viewer reads; the shipped ones are 5 and 12 KB.
inline constexpr qint64 MaxRulesFileSize = 1024 * 1024;
} // namespace tarvelo

// True when the bytes start like an RTF document: "{\rtf", after an optional UTF-8 byte-order mark
// and white space.
bool IsRtf(const QByteArray& bytes);

// Replaces the content of doc with the rich text in bytes. Returns false, leaving doc untouched,
// when the bytes are not RTF. The document's default font and default text option are kept.
bool ReadRtf(const QByteArray& bytes, QTextDocument& doc);

// The text of a file that is not RTF: UTF-8 when the bytes are valid UTF-8 (a byte-order mark is
// dropped), otherwise Windows-1251. Line ends of any kind become '\n'; NUL characters are dropped.
QString DecodePlainText(const QByteArray& bytes);

// Replaces the content of doc with the file's content: rich text when IsRtf, otherwise plain text
// (each line a paragraph without a format of its own, with the same bounds as rich text -- characters,
// paragraphs, word length and height -- taken at the document's default font). Returns true when the file was
// read as RTF.
bool ReadRichOrPlainText(const QByteArray& bytes, QTextDocument& doc);
