#include "ManualPdf.h"

#include "ManualStyle.h"

#include <QAbstractTextDocumentLayout>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>
#include <QTextTable>

#include <cmath>
#include <memory>

namespace {

constexpr int kResolution = 300;
const QString kContentsTitle = QStringLiteral("Contents");

qreal MmToDevice(qreal mm) {
    return mm * kResolution / 25.4;
}

struct PageGeometry {
    qreal width = 0;
    qreal headerHeight = 0;
    qreal bodyHeight = 0;
    qreal footerHeight = 0;
};

int PageOf(const QTextDocument& doc, const QTextBlock& block, qreal bodyHeight) {
    // The middle of the first line: a line that did not fit is moved to the next page while
    // the block's top margin stays behind.
    qreal y = doc.documentLayout()->blockBoundingRect(block).top();
    if (const QTextLayout* layout = block.layout(); layout != nullptr && layout->lineCount() > 0) {
        const QTextLine first = layout->lineAt(0);
        y += first.y() + first.height() / 2;
    }
    return static_cast<int>(std::floor(y / bodyHeight));
}

// The chapters and sections from the first chapter (the second level-1 heading) on.
QVector<CManualHeading> ContentsEntries(const QVector<CManualHeading>& headings) {
    QVector<CManualHeading> entries;
    int chapters = 0;
    for (const CManualHeading& h : headings) {
        if (h.level == 1) {
            ++chapters;
        }
        if (chapters >= 2 && h.level <= 2) {
            entries.push_back(h);
        }
    }
    return entries;
}

QTextCharFormat EntryFormat(int level) {
    QTextCharFormat cf;
    cf.setFontPointSize(level == 1 ? 10.5 : 9.5);
    cf.setFontWeight(level == 1 ? QFont::Bold : QFont::Normal);
    return cf;
}

// Inserts the contents list before the first chapter and returns its table, one row per
// entry, page numbers still empty.
QTextTable* InsertContents(QTextDocument& doc, const QVector<CManualHeading>& entries) {
    if (entries.isEmpty()) {
        return nullptr;
    }
    // Split the chapter heading: its text moves on with its own formats, the emptied block
    // in front becomes the contents heading.
    const QTextBlock chapter = entries.front().block;
    const QTextBlockFormat chapterBlock = chapter.blockFormat();
    const QTextCharFormat chapterChars = chapter.charFormat();
    QTextCursor c(&doc);
    c.setPosition(chapter.position());
    c.insertBlock(chapterBlock, chapterChars);
    c.movePosition(QTextCursor::PreviousBlock);
    QTextBlockFormat contentsBlock = chapterBlock;
    contentsBlock.setProperty(kGeneratedBlockProperty, true);
    c.setBlockFormat(contentsBlock);
    c.insertText(kContentsTitle, chapterChars);

    QTextTableFormat tf;
    tf.setBorder(0);
    tf.setBorderStyle(QTextFrameFormat::BorderStyle_None);
    tf.setCellPadding(2.0);
    tf.setCellSpacing(0);
    tf.setWidth(QTextLength(QTextLength::PercentageLength, 100));
    tf.setColumnWidthConstraints(
        {QTextLength(QTextLength::PercentageLength, 90), QTextLength(QTextLength::PercentageLength, 10)});
    QTextTable* table = c.insertTable(entries.size(), 2, tf);
    for (int row = 0; row < entries.size(); ++row) {
        const int level = entries[row].level;
        QTextBlockFormat bf;
        bf.setLeftMargin(level == 1 ? 0.0 : 16.0);
        bf.setTopMargin(level == 1 ? 5.0 : 0.0);
        bf.setProperty(kGeneratedBlockProperty, true);
        QTextCursor cell = table->cellAt(row, 0).firstCursorPosition();
        cell.setBlockFormat(bf);
        cell.insertText(entries[row].text, EntryFormat(level));

        QTextBlockFormat right = bf;
        right.setLeftMargin(0);
        right.setAlignment(Qt::AlignRight);
        table->cellAt(row, 1).firstCursorPosition().setBlockFormat(right);
    }
    return table;
}

// The page of every contents entry in a laid-out document.
QVector<int> EntryPages(const QTextDocument& doc, qreal bodyHeight) {
    QVector<int> pages;
    for (const CManualHeading& h : ContentsEntries(ManualHeadings(doc))) {
        pages.push_back(PageOf(doc, h.block, bodyHeight) + 1);
    }
    return pages;
}

void SetContentsPages(QTextTable* table, const QVector<CManualHeading>& entries, const QVector<int>& pages) {
    for (int row = 0; row < entries.size() && row < pages.size() && row < table->rows(); ++row) {
        const QTextTableCell cell = table->cellAt(row, 1);
        QTextCursor c = cell.firstCursorPosition();
        c.setPosition(cell.lastCursorPosition().position(), QTextCursor::KeepAnchor);
        c.insertText(QString::number(pages[row]), EntryFormat(entries[row].level));
    }
}

// The first heading of a laid-out document that stands alone at the foot of a page, as
// a block number, or -1.
int LoneHeading(const QTextDocument& doc, qreal bodyHeight) {
    for (const CManualHeading& h : ManualHeadings(doc)) {
        const QTextBlock next = h.block.next();
        if (next.isValid() &&
            !(h.block.blockFormat().pageBreakPolicy() & QTextFormat::PageBreak_AlwaysBefore) &&
            PageOf(doc, next, bodyHeight) > PageOf(doc, h.block, bodyHeight)) {
            return h.block.blockNumber();
        }
    }
    return -1;
}

void LayOut(QTextDocument& doc, QPdfWriter& writer, const PageGeometry& g) {
    doc.documentLayout()->setPaintDevice(&writer);
    doc.setPageSize(QSizeF(g.width, g.bodyHeight));
    // The layout catches up lazily; page numbers need all of it.
    doc.pageCount();
}

QString FirstUnlaidBlock(const QTextDocument& doc) {
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) {
        doc.documentLayout()->blockBoundingRect(b);
        if (b.layout()->lineCount() == 0 && !b.text().trimmed().isEmpty()) {
            return b.text().left(40);
        }
    }
    return {};
}

void DrawFrame(QPainter& painter, const PageGeometry& g, int page, int pages, const QString& chapter,
               const QString& footerTitle) {
    QFont small(QStringLiteral("DejaVu Sans"));
    small.setPointSizeF(7.5);
    painter.setFont(small);
    painter.setPen(QPen(QColor(0x55, 0x60, 0x6b), 2.0));
    const qreal gap = MmToDevice(2.5);
    if (!chapter.isEmpty()) {
        const QRectF header(0, 0, g.width, g.headerHeight - gap);
        painter.drawText(header, Qt::AlignRight | Qt::AlignBottom, chapter);
        painter.drawLine(QPointF(0, g.headerHeight - gap * 0.6),
                         QPointF(g.width, g.headerHeight - gap * 0.6));
    }
    const qreal footerTop = g.headerHeight + g.bodyHeight;
    painter.drawLine(QPointF(0, footerTop + gap * 0.6), QPointF(g.width, footerTop + gap * 0.6));
    const QRectF footer(0, footerTop + gap, g.width, g.footerHeight - gap);
    painter.drawText(footer, Qt::AlignLeft | Qt::AlignTop, footerTitle);
    painter.drawText(footer, Qt::AlignRight | Qt::AlignTop,
                     QStringLiteral("Page %1 of %2").arg(page + 1).arg(pages));
}

} // namespace

CManualPdfResult WriteManualPdf(QTextDocument& doc, const QString& path, const QString& footerTitle) {
    CManualPdfResult result;
    QPdfWriter writer(path);
    writer.setResolution(kResolution);
    writer.setTitle(footerTitle);
    writer.setCreator(QStringLiteral("lumifrost-mkpdf"));
    writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                                     QMarginsF(20, 14, 20, 12), QPageLayout::Millimeter));

    PageGeometry g;
    g.width = writer.width();
    g.headerHeight = MmToDevice(9);
    g.footerHeight = MmToDevice(9);
    g.bodyHeight = writer.height() - g.headerHeight - g.footerHeight;

    // Each pass prints a fresh copy, laid out in one go: Qt's incremental layout leaves
    // blocks without lines after a table changes in a laid-out document. The source is
    // corrected (contents page numbers, headings moved off the foot of a page) until the
    // copy agrees with it.
    const QVector<CManualHeading> entries = ContentsEntries(ManualHeadings(doc));
    QTextTable* contents = InsertContents(doc, entries);
    QVector<int> listedPages;
    std::unique_ptr<QTextDocument> printed;
    for (int pass = 0;; ++pass) {
        printed.reset(doc.clone());
        // The copy loads its pictures afresh, from the same place.
        printed->setBaseUrl(doc.baseUrl());
        LayOut(*printed, writer, g);
        const int lone = LoneHeading(*printed, g.bodyHeight);
        const QVector<int> pages = EntryPages(*printed, g.bodyHeight);
        if (lone < 0 && (contents == nullptr || pages == listedPages)) {
            break;
        }
        if (pass == 12) {
            result.error = QStringLiteral("the page layout does not settle");
            return result;
        }
        if (lone >= 0) {
            const QTextBlock block = doc.findBlockByNumber(lone);
            QTextBlockFormat bf = block.blockFormat();
            bf.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
            QTextCursor(block).setBlockFormat(bf);
        }
        if (contents != nullptr) {
            SetContentsPages(contents, ContentsEntries(ManualHeadings(doc)), pages);
            listedPages = pages;
        }
    }
    if (const QString lost = FirstUnlaidBlock(*printed); !lost.isEmpty()) {
        result.error = QStringLiteral("the layout lost the text \"%1\"").arg(lost);
        return result;
    }

    const QVector<CManualHeading> headings = ManualHeadings(*printed);
    const int pages = printed->pageCount();
    QVector<QString> chapterOfPage(pages);
    for (const CManualHeading& h : headings) {
        // The title heading names the manual, not a chapter.
        if (h.level == 1 && h.block != headings.front().block) {
            const int first = PageOf(*printed, h.block, g.bodyHeight);
            for (int p = std::max(first, 1); p < pages; ++p) {
                chapterOfPage[p] = h.text;
            }
        }
    }

    QPainter painter;
    if (!painter.begin(&writer)) {
        result.error = QStringLiteral("cannot write %1").arg(path);
        return result;
    }
    for (int p = 0; p < pages; ++p) {
        if (p > 0) {
            writer.newPage();
        }
        painter.save();
        painter.translate(0, g.headerHeight - p * g.bodyHeight);
        printed->drawContents(&painter, QRectF(0, p * g.bodyHeight, g.width, g.bodyHeight));
        painter.restore();
        if (p > 0) {
            DrawFrame(painter, g, p, pages, chapterOfPage[p], footerTitle);
        }
    }
    if (!painter.end()) {
        result.error = QStringLiteral("cannot finish %1").arg(path);
        return result;
    }
    result.ok = true;
    result.pages = pages;
    return result;
}
