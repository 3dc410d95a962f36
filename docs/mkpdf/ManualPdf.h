#pragma once
// Lays a styled manual out on A4 pages, adds the contents list with page numbers, and
// writes the PDF with a running header and page numbers.

#include <QString>

class QTextDocument;

struct CManualPdfResult {
    bool ok = false;
    int pages = 0;
    QString error;
};

CManualPdfResult WriteManualPdf(QTextDocument& doc, const QString& path, const QString& footerTitle);
