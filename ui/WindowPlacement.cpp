#include "ui/WindowPlacement.h"

#include "ui/BoardGeometry.h"
#include "ui/ConfigFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// No screen is larger; a bigger number is damage.
constexpr int MaxSide = 32768;

} // namespace

namespace {

// The text of the placement file; empty when it is missing, unreadable or not one (ConfigFile.h).
QByteArray ReadPlacementFile(const QString& path) {
    return ReadConfigFile(path, "the window opens at its default size");
}

// The heading of a ratio's group: "2x", "1.5x", "1.25x"; none for 1x.
QByteArray RatioHeading(double deviceRatio) {
    const double hundredths = std::round((deviceRatio > 0 ? deviceRatio : 1) * 100);
    if (hundredths == 100)
        return {};
    return QByteArray::number(hundredths / 100, 'g', 6) + 'x';
}

// One group of the file as read: its heading and the values it gave.
struct Group {
    QByteArray heading; // empty: 1x
    int width = 0;
    int height = 0;
    bool maximized = false;
    bool fullScreen = false;
    bool any = false; // some value was read for it

    WindowPlacement Placement() const {
        WindowPlacement placement;
        placement.maximized = maximized;
        placement.fullScreen = fullScreen;
        const QSize smallest = board::SmallestClientSize({0, 0});
        if (width >= smallest.width() && height >= smallest.height() && width <= MaxSide && height <= MaxSide)
            placement.clientSize = QSize(width, height);
        return placement;
    }
};

// The file's groups in the order they stand; a heading that comes twice starts the same group again.
std::vector<Group> ReadGroups(const QByteArray& text) {
    std::vector<Group> groups(1);
    Group* current = &groups.front();
    for (const QByteArray& raw : text.split('\n')) {
        const QByteArray line = raw.trimmed();
        if (line.startsWith('[') && line.endsWith(']')) {
            bool ok = false;
            const QByteArray heading = line.mid(1, line.size() - 2).trimmed();
            const double ratio = heading.endsWith('x') ? heading.chopped(1).toDouble(&ok) : 0;
            // A heading of no ratio starts a group nobody reads, so that its lines are not taken for
            // another ratio's.
            const QByteArray key = ok && ratio > 0 && ratio <= 16 ? RatioHeading(ratio) : "?" + heading;
            const auto found = std::find_if(groups.begin(), groups.end(),
                                            [&key](const Group& g) { return g.heading == key; });
            if (found != groups.end()) {
                current = &*found;
            } else {
                groups.push_back(Group{key});
                current = &groups.back();
            }
            continue;
        }
        const qsizetype equals = line.indexOf('=');
        if (equals <= 0)
            continue;
        const QByteArray key = line.left(equals).trimmed();
        bool ok = false;
        const int value = line.mid(equals + 1).trimmed().toInt(&ok);
        if (!ok)
            continue;
        current->any = true;
        if (key == "width")
            current->width = value;
        else if (key == "height")
            current->height = value;
        else if (key == "maximized")
            current->maximized = value == 1;
        else if (key == "fullscreen")
            current->fullScreen = value == 1;
    }
    return groups;
}

QByteArray GroupText(const QByteArray& heading, const WindowPlacement& placement) {
    const QSize size = placement.clientSize;
    QByteArray text;
    if (!heading.isEmpty())
        text += '[' + heading + "]\n";
    text += QStringLiteral("width=%1\nheight=%2\nmaximized=%3\nfullscreen=%4\n")
                .arg(size.isEmpty() ? board::ClientWidth : size.width())
                .arg(size.isEmpty() ? board::ClientHeight : size.height())
                .arg(placement.maximized ? 1 : 0)
                .arg(placement.fullScreen ? 1 : 0)
                .toLatin1();
    return text;
}

} // namespace

WindowPlacement ReadWindowPlacement(const QString& path, double deviceRatio) {
    const QByteArray heading = RatioHeading(deviceRatio);
    for (const Group& group : ReadGroups(ReadPlacementFile(path)))
        if (group.heading == heading)
            return group.Placement();
    return {};
}

bool WriteWindowPlacement(const QString& path, const WindowPlacement& placement, double deviceRatio,
                          QString* error) {
    // The other ratios' groups stay as they were read (a damaged one as the default it reads as);
    // groups of no ratio, and empty ones, are dropped. The group of 1x, which has no heading, comes
    // first.
    const QByteArray heading = RatioHeading(deviceRatio);
    std::vector<std::pair<QByteArray, WindowPlacement>> kept;
    for (const Group& group : ReadGroups(ReadPlacementFile(path)))
        if (group.any && !group.heading.startsWith('?') && group.heading != heading)
            kept.emplace_back(group.heading, group.Placement());
    kept.emplace_back(heading, placement);
    std::stable_partition(kept.begin(), kept.end(), [](const auto& group) { return group.first.isEmpty(); });
    QByteArray text;
    for (const auto& [groupHeading, groupPlacement] : kept)
        text += GroupText(groupHeading, groupPlacement);
    return WriteConfigFile(path, text, "the window's settings", error);
}

QString WindowPlacementFile(const QString& xdgConfigHome, const QString& home) {
    QString config;
    if (!xdgConfigHome.isEmpty() && QDir::isAbsolutePath(xdgConfigHome))
        config = QDir::cleanPath(xdgConfigHome);
    else if (!home.isEmpty() && QDir::isAbsolutePath(home))
        config = QDir::cleanPath(home + QStringLiteral("/.config"));
    if (config.isEmpty())
        return {};
    return config + QStringLiteral("/tarvelo/window.conf");
}

int StartupPictureScale(const WindowPlacement& kept, const QString& qtScaleFactor,
                        const QString& qtScreenScaleFactors) {
    // A size kept below the default one is a small screen's: drawn below 1x, from the pictures of 1x.
    if (kept.maximized || kept.fullScreen || kept.clientSize.width() > board::ClientWidth ||
        kept.clientSize.height() > board::ClientHeight)
        return 2;
    const auto above1 = [](const QString& number) {
        bool ok = false;
        const double value = number.trimmed().toDouble(&ok);
        return ok && value > 1;
    };
    if (above1(qtScaleFactor))
        return 2;
    // "2;1" or "DP-1=2;HDMI-1=1": one factor per screen, by order or by name.
    for (const QString& screen : qtScreenScaleFactors.split(QLatin1Char(';'), Qt::SkipEmptyParts))
        if (above1(screen.section(QLatin1Char('='), -1)))
            return 2;
    return 1;
}
