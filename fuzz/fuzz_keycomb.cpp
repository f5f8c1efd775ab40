// A stored hotkey value ("Global shortcuts" in the settings file) as the
// key combination reads it; what it writes back must read as the same
// combination, in both text forms.
#include "fuzzsupport.h"
#include "hotkeys/ckeycomb.h"

#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    FuzzSupport::init(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = QString::fromUtf8(FuzzSupport::bytes(data, size));
    for (const CKeyComb &comb : {CKeyComb(text), CKeyComb::fromDisplayString(text)}) {
        if (comb.isEmpty()) {
            if (!comb.toString(false).isEmpty() || !comb.toString(true).isEmpty())
                std::abort();
            continue;
        }
        const CKeyComb stored(comb.toString(false));
        const CKeyComb shown = CKeyComb::fromDisplayString(comb.toString(true));
        if (stored.keycode() != comb.keycode() || stored.modifiers() != comb.modifiers() || !(stored == comb))
            std::abort();
        if (shown.keycode() != comb.keycode() || !(shown == comb))
            std::abort();
    }
    return 0;
}
