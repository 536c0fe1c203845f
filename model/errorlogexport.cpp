#include "model/errorlogexport.h"

#include "link/link.h"
#include "model/eepromcells.h"
#include "model/errorring.h"
#include "model/replacingfile.h"

ExportOutcome ExportErrorLog(CLink& link, const std::string& path, std::string* reason)
{
    ReplacingFile file;
    if (!file.Open(path, reason))
        return ExportOutcome::CannotCreate;

    uint8_t position = 0;
    link.GetEeprom(eeprom::kErrorRingPosition, position);
    std::string text;
    // A position outside 93-124 skips the ring reads; the empty text is still committed.
    if (IsErrorRingPosition(position)) {
        ErrorRing values{};
        const ErrorRing order = ErrorRingOrder(position);
        for (std::size_t i = 0; i < order.size(); ++i)
            link.GetEeprom(order[i], values[i]);
        text = FormatErrorLog(values);
    }

    if (!file.Commit(text, reason))
        return ExportOutcome::CannotWrite;
    return text.empty() ? ExportOutcome::LeftEmpty : ExportOutcome::Written;
}
