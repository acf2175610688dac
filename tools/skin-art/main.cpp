// skin_art: renders the skin's images from the SVG sources in resources/art.
//
//   skin_art render ART_DIR STAGE_DIR           every image of ART_DIR/manifest.txt
//   skin_art sheet ART_DIR STAGE_DIR SHEET.png  a labelled contact sheet of the rendered set
//
// Runs without a display (the offscreen platform) so it works on build machines.
#include <QGuiApplication>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "ArtManifest.h"
#include "ArtRender.h"
#include "ContactSheet.h"

int main(int argc, char** argv) {
    if (argc < 4 || (std::strcmp(argv[1], "render") != 0 && std::strcmp(argv[1], "sheet") != 0) ||
        (std::strcmp(argv[1], "sheet") == 0 && argc < 5)) {
        std::fprintf(stderr,
                     "usage: skin_art render ART_DIR STAGE_DIR\n"
                     "       skin_art sheet ART_DIR STAGE_DIR SHEET.png\n");
        return 2;
    }
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QString artDir = QString::fromLocal8Bit(argv[2]);
    const QString stageDir = QString::fromLocal8Bit(argv[3]);

    std::string text;
    if (!skinart::ReadText(artDir + "/manifest.txt", &text)) {
        std::fprintf(stderr, "skin_art: cannot read %s/manifest.txt\n", argv[2]);
        return 1;
    }
    std::vector<skinart::ArtEntry> entries;
    std::string error;
    if (!skinart::ParseManifest(text, &entries, &error)) {
        std::fprintf(stderr, "skin_art: manifest.txt %s\n", error.c_str());
        return 1;
    }
    if (std::strcmp(argv[1], "render") == 0) {
        return skinart::RenderAll(artDir, entries, stageDir) ? 0 : 1;
    }
    return skinart::WriteContactSheet(entries, stageDir, QString::fromLocal8Bit(argv[4])) ? 0 : 1;
}
