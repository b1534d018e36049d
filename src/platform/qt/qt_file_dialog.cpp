#include "platform/qt/qt_file_dialog.h"

#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QPointer>
#include <QStringList>
#include <QWidget>

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/qt/qt_text.h"
#include "platform/portable/text.h"
#include "platform/portable/utf8.h"

namespace tav::qt {

namespace {

std::string_view untilNul(std::string_view text) { return text.substr(0, text.find('\0')); }

QString pathFromBytes(std::string_view path) {
    return QFile::decodeName(QByteArray(path.data(), static_cast<qsizetype>(path.size())));
}

std::string bytesFromPath(const QString& path) { return QFile::encodeName(path).toStdString(); }

// "*.*" matches every file on Windows, names without an extension included.
QString qtPattern(const QString& pattern) {
    const QString trimmed = pattern.trimmed();
    return trimmed == QStringLiteral("*.*") ? QStringLiteral("*") : trimmed;
}

// Description NUL pattern NUL ... NUL NUL, with ";" between the patterns of one pair, as Qt name
// filters "description (pattern pattern)"; an unpaired description at the end is dropped.
QStringList nameFilters(const std::optional<std::string>& filterList) {
    QStringList filters;
    if (!filterList) return filters;
    std::string_view rest = *filterList;
    while (true) {
        const std::string_view description = untilNul(rest);
        if (description.empty() || description.size() == rest.size()) break;
        rest.remove_prefix(description.size() + 1);
        const std::string_view patterns = untilNul(rest);
        if (patterns.size() == rest.size()) break;
        rest.remove_prefix(patterns.size() + 1);
        QStringList qtPatterns;
        for (const QString& pattern : fromBytes(patterns).split(u';', Qt::SkipEmptyParts))
            qtPatterns << qtPattern(pattern);
        filters << fromBytes(description) + QStringLiteral(" (") + qtPatterns.join(u' ') + u')';
    }
    return filters;
}

QFileDialog::FileMode fileMode(FileDialogKind kind, std::uint32_t flags) {
    if (kind == FileDialogKind::Save) return QFileDialog::AnyFile;
    if ((flags & OFN_ALLOWMULTISELECT) != 0) return QFileDialog::ExistingFiles;
    // Without OFN_FILEMUSTEXIST the Windows dialog accepts a typed name of a file that does not exist.
    return (flags & OFN_FILEMUSTEXIST) != 0 ? QFileDialog::ExistingFile : QFileDialog::AnyFile;
}

void applyFilters(QFileDialog& dialog, const QStringList& filters, std::uint32_t filterIndex) {
    if (filters.isEmpty()) return;
    dialog.setNameFilters(filters);
    if (filterIndex >= 1 && filterIndex <= static_cast<std::uint32_t>(filters.size()))
        dialog.selectNameFilter(filters.at(static_cast<qsizetype>(filterIndex - 1)));
}

void applyStartingFile(QFileDialog& dialog, const OpenFileName& record) {
    if (record.lpstrInitialDir) {
        const std::string_view folder = untilNul(*record.lpstrInitialDir);
        if (!folder.empty()) dialog.setDirectory(pathFromBytes(folder));
    }
    const QString file = pathFromBytes(untilNul(record.lpstrFile));
    if (file.isEmpty()) return;
    const QFileInfo info{file};
    // A full path starts the dialog in its folder, as on Windows.
    if (info.isAbsolute()) dialog.setDirectory(info.absolutePath());
    dialog.selectFile(info.isAbsolute() ? info.fileName() : file);
}

void configure(QFileDialog& dialog, FileDialogKind kind, const OpenFileName& record, const QStringList& filters) {
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    // The descriptions are shown as given; the patterns behind them only filter.
    dialog.setOption(QFileDialog::HideNameFilterDetails);
    dialog.setOption(QFileDialog::DontConfirmOverwrite, (record.Flags & OFN_OVERWRITEPROMPT) == 0);
    dialog.setAcceptMode(kind == FileDialogKind::Open ? QFileDialog::AcceptOpen : QFileDialog::AcceptSave);
    dialog.setFileMode(fileMode(kind, record.Flags));
    if (record.lpstrTitle) dialog.setWindowTitle(fromBytes(untilNul(*record.lpstrTitle)));
    if (record.lpstrDefExt) dialog.setDefaultSuffix(fromBytes(untilNul(*record.lpstrDefExt)));
    applyFilters(dialog, filters, record.nFilterIndex);
    applyStartingFile(dialog, record);
}

// An owned dialog blocks its owner only; one without an owner blocks no window, as on Windows.
QWidget* ownerWidget(WindowHandle owner) { return owner == 0 ? nullptr : QWidget::find(static_cast<WId>(owner)); }

// Blocks until the dialog has finished, or has been destroyed with its owner window.
void runToEnd(QFileDialog& dialog) {
    QEventLoop loop;
    QObject::connect(&dialog, &QDialog::finished, &loop, &QEventLoop::quit);
    QObject::connect(&dialog, &QObject::destroyed, &loop, &QEventLoop::quit);
    dialog.setWindowModality(dialog.parentWidget() ? Qt::WindowModal : Qt::NonModal);
    dialog.show();
    if (dialog.isVisible()) loop.exec();
}

// One file: its full path NUL; several: the folder NUL each name NUL, and one more NUL.
std::string fileBuffer(const QFileDialog& dialog, const QStringList& chosen) {
    if (chosen.size() == 1) return bytesFromPath(chosen.front()) + '\0';
    const QDir folder = dialog.directory();
    std::string buffer = bytesFromPath(folder.absolutePath()) + '\0';
    for (const QString& path : chosen) buffer += bytesFromPath(folder.relativeFilePath(path)) + '\0';
    return buffer + '\0';
}

// With the details hidden Qt names the selected filter by its description alone.
qsizetype selectedFilterPosition(const QFileDialog& dialog, const QStringList& filters) {
    const QString selected = dialog.selectedNameFilter();
    for (qsizetype position = 0; position < filters.size(); ++position) {
        const QString& filter = filters.at(position);
        if (filter == selected || filter.left(filter.lastIndexOf(u'(')).trimmed() == selected) return position;
    }
    return -1;
}

// Writes the choice into the record, or nothing and false when it does not fit.
bool writeChoice(const QFileDialog& dialog, const QStringList& filters, OpenFileName& record) {
    const QStringList chosen = dialog.selectedFiles();
    if (chosen.isEmpty()) return false;
    const std::string file = fileBuffer(dialog, chosen);
    // No title buffer (size 0) asks for no title; a multiple selection has none.
    const bool withTitle = chosen.size() == 1 && record.nMaxFileTitle > 0;
    const std::string title = withTitle ? bytesFromPath(QFileInfo{chosen.front()}.fileName()) + '\0' : "";
    const std::size_t fileCharacters = utf8CharacterCount(file);
    const std::size_t titleCharacters = utf8CharacterCount(title);
    if (fileCharacters > record.nMaxFile || titleCharacters > record.nMaxFileTitle) return false;

    // The buffers' sizes count characters.
    record.lpstrFile = paddedWithNuls(file, file.size() + record.nMaxFile - fileCharacters);
    if (withTitle) record.lpstrFileTitle = paddedWithNuls(title, title.size() + record.nMaxFileTitle - titleCharacters);
    if (const qsizetype selected = selectedFilterPosition(dialog, filters); selected >= 0)
        record.nFilterIndex = static_cast<std::uint32_t>(selected + 1);
    return true;
}

}  // namespace

std::int32_t showQtFileDialog(FileDialogKind kind, OpenFileName& record) {
    const QStringList filters = nameFilters(record.lpstrFilter);
    auto dialog = std::make_unique<QFileDialog>(ownerWidget(record.hwndOwner));
    const QPointer<QFileDialog> alive{dialog.get()};
    configure(*dialog, kind, record, filters);
    runToEnd(*dialog);
    if (!alive) {
        // Its owner window deleted it.
        (void)dialog.release();
        return 0;
    }
    return dialog->result() == QDialog::Accepted && writeChoice(*dialog, filters, record) ? 1 : 0;
}

}  // namespace tav::qt
