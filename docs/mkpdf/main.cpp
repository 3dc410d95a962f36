// lumifrost-mkpdf: turns the Markdown manual into the PDF that Help opens.
//   lumifrost-mkpdf INPUT.md OUTPUT.pdf [--title TEXT]

#include "ManualPdf.h"
#include "ManualStyle.h"

#include <QFile>
#include <QGuiApplication>
#include <QTextDocument>

#include <cstdio>

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    QStringList args = app.arguments();
    args.removeFirst();
    QString title = QStringLiteral("Lumifrost Player - User's Manual");
    const int titleAt = args.indexOf(QStringLiteral("--title"));
    if (titleAt >= 0 && titleAt + 1 < args.size()) {
        title = args[titleAt + 1];
        args.remove(titleAt, 2);
    }
    if (args.size() != 2) {
        std::fprintf(stderr, "usage: lumifrost-mkpdf INPUT.md OUTPUT.pdf [--title TEXT]\n");
        return 2;
    }

    QFile input(args[0]);
    if (!input.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "lumifrost-mkpdf: cannot read %s\n", qPrintable(args[0]));
        return 1;
    }
    QTextDocument doc;
    doc.setMarkdown(QString::fromUtf8(input.readAll()), QTextDocument::MarkdownDialectGitHub);
    StyleManual(doc);

    const CManualPdfResult result = WriteManualPdf(doc, args[1], title);
    if (!result.ok) {
        std::fprintf(stderr, "lumifrost-mkpdf: %s\n", qPrintable(result.error));
        return 1;
    }
    std::printf("%s: %d pages\n", qPrintable(args[1]), result.pages);
    return 0;
}
