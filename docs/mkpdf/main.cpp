// lumifrost-mkpdf: turns the Markdown manual into the PDF that Help opens.
//   lumifrost-mkpdf INPUT.md OUTPUT.pdf [--title TEXT] [--pictures DIR]
// Pictures named in the Markdown are looked up relative to DIR (default: the folder of
// INPUT.md); a picture that cannot be loaded fails the run.

#include "ManualPdf.h"
#include "ManualStyle.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QTextDocument>
#include <QUrl>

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
    QString pictures;
    const int picturesAt = args.indexOf(QStringLiteral("--pictures"));
    if (picturesAt >= 0 && picturesAt + 1 < args.size()) {
        pictures = args[picturesAt + 1];
        args.remove(picturesAt, 2);
    }
    if (args.size() != 2) {
        std::fprintf(stderr, "usage: lumifrost-mkpdf INPUT.md OUTPUT.pdf [--title TEXT] [--pictures DIR]\n");
        return 2;
    }

    QFile input(args[0]);
    if (!input.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "lumifrost-mkpdf: cannot read %s\n", qPrintable(args[0]));
        return 1;
    }
    QTextDocument doc;
    if (pictures.isEmpty()) {
        pictures = QFileInfo(args[0]).absolutePath();
    }
    doc.setBaseUrl(QUrl::fromLocalFile(QDir(pictures).absolutePath() + QStringLiteral("/")));
    doc.setMarkdown(QString::fromUtf8(input.readAll()), QTextDocument::MarkdownDialectGitHub);
    StyleManual(doc);
    if (const QStringList missing = StyleImages(doc); !missing.isEmpty()) {
        std::fprintf(stderr, "lumifrost-mkpdf: cannot load the pictures %s\n",
                     qPrintable(missing.join(QStringLiteral(", "))));
        return 1;
    }

    const CManualPdfResult result = WriteManualPdf(doc, args[1], title);
    if (!result.ok) {
        std::fprintf(stderr, "lumifrost-mkpdf: %s\n", qPrintable(result.error));
        return 1;
    }
    std::printf("%s: %d pages\n", qPrintable(args[1]), result.pages);
    return 0;
}
