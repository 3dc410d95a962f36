/*
 * Gives a Qt text document its printed look by rewriting block, character, table and image formats
 * in place; the text itself is left as it was. StyleManual walks the blocks once, sorting them
 * into headings, code lines and other paragraphs, and turns to the tables afterwards, so table
 * settings win over what the walk set inside the cells. StyleImages is a separate walk that scales
 * pictures and collects the names of those that did not load. ManualHeadings only reads the
 * document.
 */
#include "ManualStyle.h"

#include <QBrush>
#include <QColor>
#include <QFont>
#include <QImage>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextTable>
#include <QUrl>

#include <algorithm>

namespace {

const QString kBodyFamily = QStringLiteral("DejaVu Sans");
const QString kCodeFamily = QStringLiteral("DejaVu Sans Mono");
const QColor kHeadingColor(0x1b, 0x3a, 0x5c);
const QColor kRuleColor(0xb8, 0xc2, 0xcc);
const QColor kHeaderCellColor(0xe6, 0xec, 0xf2);
const QColor kCodeBackground(0xf1, 0xf3, 0xf5);
const QColor kNoteBackground(0xfd, 0xf6, 0xe3);

struct HeadingLook {
    qreal pointSize;
    qreal topMargin;
    qreal bottomMargin;
};

// Levels 4 and deeper share the default look.
HeadingLook LookOf(int level) {
    switch (level) {
    case 1:
        return {19.0, 0.0, 14.0};
    case 2:
        return {14.0, 16.0, 6.0};
    case 3:
        return {11.5, 12.0, 4.0};
    default:
        return {10.5, 10.0, 3.0};
    }
}

// A block's length counts its closing separator, so the selection stops one short of it; otherwise
// it would reach into the next block or past the end of the document. The block's own character
// format is merged too, because an empty block has no characters to carry the font.
void MergeWholeBlock(const QTextBlock& block, const QTextCharFormat& fmt) {
    QTextCursor c(block);
    c.setPosition(block.position());
    c.setPosition(block.position() + block.length() - 1, QTextCursor::KeepAnchor);
    c.mergeCharFormat(fmt);
    c.mergeBlockCharFormat(fmt);
}

// Any one of the three marks is enough: a listing without a fence or a language is still known by
// its unbreakable lines.
bool IsCodeBlock(const QTextBlockFormat& fmt) {
    return fmt.hasProperty(QTextFormat::BlockCodeFence) || fmt.hasProperty(QTextFormat::BlockCodeLanguage) ||
           fmt.nonBreakableLines();
}

// The first heading, whatever its level, is set at 26 points as the title, but keeps the margins
// of its level.
void StyleHeading(const QTextBlock& block, int level, bool first) {
    const HeadingLook look = LookOf(level);
    QTextBlockFormat bf = block.blockFormat();
    bf.setTopMargin(look.topMargin);
    bf.setBottomMargin(look.bottomMargin);
    // Chapters start on a fresh page; the title page is the exception.
    if (level == 1 && !first) {
        bf.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
    }
    QTextCursor(block).setBlockFormat(bf);

    QTextCharFormat cf;
    cf.setFontFamilies({kBodyFamily});
    cf.setFontPointSize(first ? 26.0 : look.pointSize);
    cf.setFontWeight(QFont::Bold);
    cf.setForeground(kHeadingColor);
    MergeWholeBlock(block, cf);
}

void StyleCodeBlock(const QTextBlock& block) {
    // Starting from the block's present format keeps its code marks, which the next line of the
    // listing looks for when it checks its predecessor.
    QTextBlockFormat bf = block.blockFormat();
    bf.setBackground(kCodeBackground);
    bf.setLeftMargin(12.0);
    // Each line of a listing is a block of its own, so only the outer edges get space. Three lines
    // get top margins of 2, 0, 0 and bottom margins of 0, 0, 8, and the background runs through
    // without gaps. Next to the start or end of the document the neighbour is an invalid block
    // with an empty format, which counts as no code.
    bf.setTopMargin(IsCodeBlock(block.previous().blockFormat()) ? 0.0 : 2.0);
    bf.setBottomMargin(IsCodeBlock(block.next().blockFormat()) ? 0.0 : 8.0);
    QTextCursor(block).setBlockFormat(bf);
    QTextCharFormat cf;
    cf.setFontFamilies({kCodeFamily});
    cf.setFontPointSize(8.5);
    MergeWholeBlock(block, cf);
}

void StyleNote(const QTextBlock& block) {
    QTextBlockFormat bf = block.blockFormat();
    bf.setBackground(kNoteBackground);
    bf.setLeftMargin(12.0);
    bf.setRightMargin(12.0);
    bf.setTopMargin(4.0);
    bf.setBottomMargin(4.0);
    QTextCursor(block).setBlockFormat(bf);
}

void StyleInlineCode(const QTextBlock& block) {
    for (auto it = block.begin(); !it.atEnd(); ++it) {
        const QTextFragment fragment = it.fragment();
        // Code spans are known by the fixed-pitch mark on their characters; the surrounding words
        // are separate fragments and keep their format.
        if (!fragment.isValid() || !fragment.charFormat().fontFixedPitch()) {
            continue;
        }
        QTextCursor c(block.document()->findBlock(fragment.position()));
        c.setPosition(fragment.position());
        c.setPosition(fragment.position() + fragment.length(), QTextCursor::KeepAnchor);
        QTextCharFormat cf;
        cf.setFontFamilies({kCodeFamily});
        cf.setFontPointSize(8.8);
        cf.setBackground(kCodeBackground);
        c.mergeCharFormat(cf);
    }
}

void StyleTable(QTextTable* table) {
    QTextTableFormat tf = table->format();
    // Device pixels at 300 dots per inch: about 0.2 mm.
    tf.setBorder(2.5);
    tf.setBorderBrush(kRuleColor);
    tf.setBorderStyle(QTextFrameFormat::BorderStyle_Solid);
    // Neighbouring cells share one line instead of drawing two side by side.
    tf.setBorderCollapse(true);
    tf.setCellPadding(3.5);
    tf.setCellSpacing(0);
    tf.setTopMargin(4.0);
    tf.setBottomMargin(8.0);
    // The header row is repeated at the top of each page the table runs on to.
    tf.setHeaderRowCount(1);
    tf.setWidth(QTextLength(QTextLength::PercentageLength, 100));
    table->setFormat(tf);

    for (int col = 0; col < table->columns(); ++col) {
        QTextTableCell cell = table->cellAt(0, col);
        // Changing a copy of the cell's format keeps its other properties, such as column spans.
        QTextTableCellFormat cellFormat = cell.format().toTableCellFormat();
        cellFormat.setBackground(kHeaderCellColor);
        cell.setFormat(cellFormat);
        QTextCursor c = cell.firstCursorPosition();
        c.setPosition(cell.lastCursorPosition().position(), QTextCursor::KeepAnchor);
        QTextCharFormat bold;
        bold.setFontWeight(QFont::Bold);
        c.mergeCharFormat(bold);
    }
    // Table text a little smaller than the body, so that four columns fit on A4.
    QTextCursor all = table->firstCursorPosition();
    all.setPosition(table->lastCursorPosition().position(), QTextCursor::KeepAnchor);
    QTextCharFormat smaller;
    smaller.setFontPointSize(9.0);
    all.mergeCharFormat(smaller);
}

// Tables are frames in Qt, so going down through the child frames also finds a table nested in a
// cell of another.
void StyleTables(QTextFrame* frame) {
    for (QTextFrame* child : frame->childFrames()) {
        if (auto* table = qobject_cast<QTextTable*>(child)) {
            StyleTable(table);
        }
        StyleTables(child);
    }
}

} // namespace

void StyleManual(QTextDocument& doc) {
    QFont body(kBodyFamily);
    body.setPointSizeF(10.0);
    doc.setDefaultFont(body);
    doc.setDocumentMargin(0);

    // Cleared by the first heading, not the first block, so text ahead of the title does not use
    // it up.
    bool first = true;
    for (QTextBlock block = doc.begin(); block.isValid(); block = block.next()) {
        const QTextBlockFormat bf = block.blockFormat();
        if (bf.headingLevel() > 0) {
            StyleHeading(block, bf.headingLevel(), first);
            first = false;
        } else if (IsCodeBlock(bf)) {
            StyleCodeBlock(block);
        } else {
            QTextBlockFormat spaced = bf;
            // Raises small bottom margins to 5 and leaves larger ones: 0 becomes 5, 12 stays 12.
            spaced.setBottomMargin(std::max<qreal>(bf.bottomMargin(), 5.0));
            QTextCursor(block).setBlockFormat(spaced);
            // StyleNote reads the block's format afresh, so it has to follow the spacing above;
            // its bottom margin of 4 then replaces the 5. Quoted headings and listings took the
            // earlier branches and do not get the note look.
            if (bf.hasProperty(QTextFormat::BlockQuoteLevel)) {
                StyleNote(block);
            }
            StyleInlineCode(block);
        }
    }
    StyleTables(doc.rootFrame());
}

QStringList StyleImages(QTextDocument& doc) {
    QStringList missing;
    for (QTextBlock block = doc.begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (!fragment.charFormat().isImageFormat()) {
                continue;
            }
            QTextImageFormat image = fragment.charFormat().toImageFormat();
            const QImage picture =
                doc.resource(QTextDocument::ImageResource, QUrl(image.name())).value<QImage>();
            // The walk goes on after a failure, so the caller gets all missing names at once; a
            // picture used twice is listed twice. Skipping here also keeps a zero width out of the
            // division below.
            if (picture.isNull()) {
                missing.push_back(image.name());
                continue;
            }
            // Pictures are only ever shrunk, in proportion: 960 by 600 becomes 480 by 300, while
            // 200 by 100 stays as it is.
            const qreal width = std::min<qreal>(picture.width(), kImageWidth);
            image.setWidth(width);
            image.setHeight(width * picture.height() / picture.width());
            QTextCursor c(&doc);
            c.setPosition(fragment.position());
            c.setPosition(fragment.position() + fragment.length(), QTextCursor::KeepAnchor);
            c.setCharFormat(image);
        }
        // A picture stands centred in a paragraph of its own.
        if (block.text().trimmed() == QString(QChar::ObjectReplacementCharacter)) {
            // A picture among words, or two pictures in one paragraph, fails the test and leaves
            // the paragraph's alignment and margins alone.
            QTextBlockFormat bf = block.blockFormat();
            bf.setAlignment(Qt::AlignHCenter);
            bf.setTopMargin(6.0);
            bf.setBottomMargin(8.0);
            QTextCursor(block).setBlockFormat(bf);
        }
    }
    return missing;
}

QVector<CManualHeading> ManualHeadings(const QTextDocument& doc) {
    QVector<CManualHeading> headings;
    for (QTextBlock block = doc.begin(); block.isValid(); block = block.next()) {
        const QTextBlockFormat bf = block.blockFormat();
        // The mere presence of the generated mark excludes a block, whatever value it holds.
        if (bf.headingLevel() > 0 && bf.headingLevel() <= 3 && !bf.hasProperty(kGeneratedBlockProperty)) {
            headings.push_back({bf.headingLevel(), block.text().trimmed(), block});
        }
    }
    return headings;
}
