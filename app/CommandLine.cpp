#include "app/CommandLine.h"

#include <QCommandLineParser>
#include <QCoreApplication>

#include <cstdio>
#include <cstdlib>

CommandLine ReadCommandLine(int& argc, char** argv) {
    QCoreApplication core(argc, argv);
    // The names a command-line user types and expects to read back; the windows say "Tarvelo".
    QCoreApplication::setApplicationName(QStringLiteral("tarvelo"));
    QCoreApplication::setApplicationVersion(QStringLiteral(TARVELO_VERSION));

    QCommandLineParser parser;
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions); // -help reads as --help
    parser.setApplicationDescription(QStringLiteral(
        "Tarvelo, a number-picking game: two sides take turns taking digits from a board laid\n"
        "over a picture, one along rows and the other along columns, and the larger total "
        "wins."));
    parser.addHelpOption();
    parser.addVersionOption();
    const QCommandLineOption seedOption(
        QStringLiteral("seed"),
        QStringLiteral(
            "Deal every board from <number> (0 to 4294967295) instead of the clock, so that a game "
            "can be played again with the same boards."),
        QStringLiteral("number"));
    parser.addOption(seedOption);
    parser.process(core); // answers --help and --version, reports wrong options; both end the program
    if (!parser.positionalArguments().isEmpty()) {
        // The same form as the parser's own messages about unknown options.
        std::fprintf(stderr, "tarvelo: Unexpected argument '%s'.\n",
                     qPrintable(parser.positionalArguments().constFirst()));
        std::exit(EXIT_FAILURE);
    }
    CommandLine options;
    if (parser.isSet(seedOption)) {
        bool ok = false;
        const uint seed = parser.value(seedOption).toUInt(&ok, 10);
        if (!ok) {
            std::fprintf(stderr, "tarvelo: The seed '%s' is not a whole number from 0 to 4294967295.\n",
                         qPrintable(parser.value(seedOption)));
            std::exit(EXIT_FAILURE);
        }
        options.seed = seed;
    }
    return options;
}
