#pragma once
// The look of the printed manual: fonts, headings, tables, code and notes, applied to a
// document that QTextDocument::setMarkdown has filled.

#include <QString>
#include <QStringList>
#include <QTextBlock>
#include <QVector>

class QTextDocument;

struct CManualHeading {
    int level = 0;
    QString text;
    QTextBlock block;
};

// Applies the manual's stylesheet to every block, table and code span of the document.
void StyleManual(QTextDocument& doc);

// Sizes the pictures to at most kImageWidth and answers the names of those that cannot
// be loaded from the document's base address.
QStringList StyleImages(QTextDocument& doc);
constexpr qreal kImageWidth = 480; // pixels at 96 dots per inch, three quarters of the text width

// The headings of the document in reading order (levels 1 to 3), leaving out blocks that
// the tool added itself.
QVector<CManualHeading> ManualHeadings(const QTextDocument& doc);

// Marks a block as added by the tool, so that ManualHeadings skips it.
constexpr int kGeneratedBlockProperty = 0x100001;
