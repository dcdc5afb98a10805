/*
 * Fills the SkinLayout from the four per-language layout files held by a ProfileStore. Each loader
 * builds the file's path, takes a snapshot, and runs a fill that parses BUTTONPOS keys into its
 * part of the layout; the advanced file's fill also parses EDIT and MACRODISPLAY keys. Only after
 * the fill does the loader check whether the file could be used, so an unusable file still
 * overwrites its part with zeros and empty captions. loadSkinLayouts runs all four loaders and
 * merges their failures into one error. openLayoutFile hands out the snapshot only when it is
 * usable.
 */
#include "skin/skin_loader.h"

#include "skin/function_names.h"
#include "skin/skin_value.h"

#include <cerrno>
#include <unistd.h>

namespace zantor::skin {
namespace {

using Snapshot = profile::ProfileStore::Snapshot;

// Field 0 of the value is not read: fields 1 to 4 become the button's four numbers and field 5 its
// caption, kept as text.
SkinButton buttonFrom(const SkinFields& fields) {
    return SkinButton{skinNumber(fields[1]), skinNumber(fields[2]), skinNumber(fields[3]),
                      skinNumber(fields[4]), fields[5]};
}

template <std::size_t N>
void readButtons(const Snapshot& file, std::array<SkinButton, N>& buttons) {
    // Entry n comes from key n of section BUTTONPOS, so N buttons read keys 0 to N-1. A key the
    // file lacks gives a button of zeros with an empty caption.
    for (std::size_t n = 0; n < N; ++n)
        buttons[n] = buttonFrom(ReadSkinValue(file, "BUTTONPOS", static_cast<int>(n)));
}

// Same fields 1 to 4 as a button, without a caption; the rect member stays at its default until
// LoadSkinAdvance computes it.
SkinRect rectFrom(const SkinFields& fields) {
    return SkinRect{skinNumber(fields[1]), skinNumber(fields[2]), skinNumber(fields[3]),
                    skinNumber(fields[4])};
}

// exists() alone cannot tell why a file is unusable, so the file system is asked. A failing
// access(F_OK) means the file is absent (ENOENT); a file that is present but gives no snapshot is
// reported as unreadable (EIO).
Status usable(const Snapshot& snapshot, const std::string& path) {
    if (snapshot.exists())
        return Ok{};
    if (::access(path.c_str(), F_OK) != 0)
        return Error{ENOENT, "The skin layout file " + path + " is missing."};
    return Error{EIO, "The skin layout file " + path + " cannot be read."};
}

// Runs `fill` on the file, also when it cannot be used (every read is then empty), so the part
// is overwritten either way.
template <class Fill>
Status loadFile(profile::ProfileStore& store, const AppPaths& paths, LayoutFile file, int language,
                Fill fill) {
    const std::string path = layoutFilePath(paths, file, language);
    const Snapshot snapshot = store.snapshot(path);
    // Filling before the check is what makes an unusable file still overwrite the part: the status
    // is only returned, never used to skip the fill.
    fill(snapshot);
    return usable(snapshot, path);
}

} // namespace

Result<Snapshot> openLayoutFile(profile::ProfileStore& store, const AppPaths& paths,
                                LayoutFile file, int language) {
    const std::string path = layoutFilePath(paths, file, language);
    Snapshot snapshot = store.snapshot(path);
    // Unlike the loaders, nothing is read into a layout here: an unusable file yields only its
    // error.
    if (Status status = usable(snapshot, path); !status)
        return status.error();
    return snapshot;
}

Status LoadSkinMain(SkinLayout& layout, profile::ProfileStore& store, const AppPaths& paths,
                    int language) {
    return loadFile(store, paths, LayoutFile::Main, language, [&](const Snapshot& file) {
        readButtons(file, layout.mainButtons);
        layout.functionNames = readFunctionNames(file);
    });
}

Status LoadSkinColor(SkinLayout& layout, profile::ProfileStore& store, const AppPaths& paths,
                     int language) {
    return loadFile(store, paths, LayoutFile::Color, language,
                    [&](const Snapshot& file) { readButtons(file, layout.colorButtons); });
}

Status LoadSkinAdvance(SkinLayout& layout, profile::ProfileStore& store, const AppPaths& paths,
                       int language) {
    return loadFile(store, paths, LayoutFile::Advance, language, [&](const Snapshot& file) {
        readButtons(file, layout.advanceButtons);
        layout.editRect2 = rectFrom(ReadSkinValue(file, "EDIT", 2));
        layout.editRect3 = rectFrom(ReadSkinValue(file, "EDIT", 3));
        layout.editRect4 = rectFrom(ReadSkinValue(file, "EDIT", 4));
        layout.listRect1 = rectFrom(ReadSkinValue(file, "MACRODISPLAY", 1));
        layout.listRect2 = rectFrom(ReadSkinValue(file, "MACRODISPLAY", 2));
        // The derived rect is set after all five reads, from the numbers just parsed, so a missing
        // key also gets a rect built from zeros.
        for (SkinRect* r : {&layout.editRect2, &layout.editRect3, &layout.editRect4,
                            &layout.listRect1, &layout.listRect2})
            r->rect = rectOf(r->x, r->y, r->width, r->height);
    });
}

Status LoadLBWarning(SkinLayout& layout, profile::ProfileStore& store, const AppPaths& paths,
                     int language) {
    return loadFile(store, paths, LayoutFile::Warning, language,
                    [&](const Snapshot& file) { readButtons(file, layout.warningButtons); });
}

Status loadSkinLayouts(SkinLayout& layout, profile::ProfileStore& store, const AppPaths& paths,
                       int language) {
    std::string missing;
    // A braced list evaluates its elements left to right, so all four loaders run in this order
    // before any status is looked at.
    for (Status status : {LoadSkinMain(layout, store, paths, language),
                          LoadSkinColor(layout, store, paths, language),
                          LoadSkinAdvance(layout, store, paths, language),
                          LoadLBWarning(layout, store, paths, language)}) {
        // Messages are joined with one space, and the code is ENOENT even when a file was only
        // unreadable. Two missing files give "The skin layout file A is missing. The skin layout
        // file B is missing."
        if (!status)
            missing += (missing.empty() ? "" : " ") + status.error().message;
    }
    if (!missing.empty())
        return Error{ENOENT, missing};
    return Ok{};
}

} // namespace zantor::skin
