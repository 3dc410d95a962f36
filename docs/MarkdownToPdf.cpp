// Turns the Markdown manual into a PDF: markdown-to-pdf INPUT.md OUTPUT.pdf
// Qt's Markdown reader lays the text out; QPdfWriter pages it on A4.

#include <QFile>
#include <QGuiApplication>
#include <QPageLayout>
#include <QPageSize>
#include <QPdfWriter>
#include <QTextDocument>

#include <cstdio>

int main(int argc, char** argv) {
    // Must exist before fonts and text layout are used. It also takes Qt's own options, such as
    // -platform offscreen, out of argc and argv, so the test below counts only what is left.
    QGuiApplication app(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: markdown-to-pdf INPUT.md OUTPUT.pdf\n");
        // 2 stands for a wrong call, 1 for a file that could not be read or written.
        return 2;
    }
    QFile input(QString::fromLocal8Bit(argv[1]));
    if (!input.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "cannot read %s\n", argv[1]);
        return 1;
    }
    const QString markdown = QString::fromUtf8(input.readAll());

    QPdfWriter pdf(QString::fromLocal8Bit(argv[2]));
    pdf.setTitle(QStringLiteral("Lumifrost Player — User's Manual"));
    pdf.setCreator(QStringLiteral("Lumifrost Player"));
    pdf.setResolution(300);
    pdf.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(20, 18, 20, 18),
                                  QPageLayout::Millimeter));

    QTextDocument document;
    QFont font(QStringLiteral("DejaVu Sans"));
    // In points, so the text keeps its printed size if the resolution above is changed.
    font.setPointSizeF(10);
    document.setDefaultFont(font);
    document.setDefaultStyleSheet(
        QStringLiteral("table { border-collapse: collapse; } th, td { padding: 3px; }"));
    document.setMarkdown(markdown, QTextDocument::MarkdownDialectGitHub);
    // The document has no page size of its own, so print breaks it into pages to fit the writer's
    // layout.
    document.print(&pdf);
    if (!QFile::exists(QString::fromLocal8Bit(argv[2]))) {
        std::fprintf(stderr, "no PDF written\n");
        return 1;
    }
    return 0;
}
