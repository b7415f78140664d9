/*
 * Turns the fields of the Load Binary and CSAVEM forms into actions. Each submit function parses
 * its address fields, stores every value that parsed (with its hexadecimal flag) and the names in
 * the given settings even when other fields fail, then acts only if no field failed. Errors are
 * gathered line by line and returned under one heading. The commit functions copy one form's
 * section from one Settings to another.
 */
#include "automation/UtilityForms.h"

#include "automation/MemoryTransfer.h"
#include "machine/Machine.h"
#include "settings/ParseAddress.h"

#include <cstdio>

namespace quillon {

namespace {

const std::string errorHeading = "ERROR: \n";

// Only the first addressFieldLength (7) characters reach parseAddress; anything typed past them is
// ignored.
ParsedAddress parseField(const std::string& text) {
    return parseAddress(std::string_view(text).substr(0, addressFieldLength));
}

// Keeps a value that parsed, with the form it was typed in.
bool remember(const ParsedAddress& parsed, int& value, bool& hexadecimal) {
    // A negative value counts as a failed parse, and the setting keeps its previous value and
    // form.
    if (parsed.value < 0) return false;
    value = parsed.value;
    hexadecimal = parsed.hexadecimal;
    return true;
}

// The heading is added only to a non-empty text, so success still returns "".
std::string withHeading(const std::string& errors) { return errors.empty() ? errors : errorHeading + errors; }

}  // namespace

std::string addressFieldText(int value, bool hexadecimal) {
    char text[16];
    // For example, 16384 gives "$4000" when hexadecimal and "16384" otherwise.
    std::snprintf(text, sizeof text, hexadecimal ? "$%04x" : "%d", value);
    return text;
}

std::string submitLoadBinaryForm(const LoadBinaryForm& form, Settings& settings, Machine& machine) {
    // These are stored before any check, so the settings hold what was typed even when the form is
    // refused.
    settings.pokeexecaddr = form.setExec;
    const bool loadParsed = remember(parseField(form.loadAddress), settings.bloadaddr, settings.loadaddrishex);
    const bool execParsed = remember(parseField(form.execAddress), settings.bexecaddr, settings.execaddrishex);
    settings.bloadfilename = form.fileName;

    std::string errors;
    if (!loadParsed) errors += "Problem with load address\n";
    // An unticked box leaves BASIC's EXEC address alone.
    if (form.setExec && !execParsed) errors += "Problem with exec address\n";
    if (!errors.empty()) return withHeading(errors);

    // The EXEC address is set before the load and stays set if the load then fails.
    if (form.setExec) setExecAddress(machine, static_cast<std::uint16_t>(settings.bexecaddr));
    const std::string problem =
        loadBinaryFileProblem(machine, form.fileName, static_cast<std::uint16_t>(settings.bloadaddr));
    // The loader's own reason follows on the next line.
    if (!problem.empty()) errors += "Problem loading file\n" + problem + "\n";
    return withHeading(errors);
}

std::string submitCsavemForm(const CsavemForm& form, Settings& settings,
                             const std::array<std::uint8_t, 65536>& memory) {
    const bool startParsed = remember(parseField(form.startAddress), settings.csavstart, settings.csavstartishex);
    const bool endParsed = remember(parseField(form.endAddress), settings.csavend, settings.csavendishex);
    const bool execParsed = remember(parseField(form.execAddress), settings.csavexec, settings.csavexecishex);
    settings.csavfilename = form.fileName;
    settings.csavtapename = form.tapeName.substr(0, tapeNameFieldLength);

    std::string errors;
    if (!startParsed) errors += "Problem with start address\n";
    if (!endParsed) errors += "Problem with end address\n";
    // Equal start and end is accepted and saves one byte.
    if (startParsed && endParsed && settings.csavend < settings.csavstart)
        errors += "Start address is greater than end address\n";
    if (!execParsed) errors += "Problem with exec address\n";
    // A form with errors writes nothing, so an existing image is never replaced by a wrong one.
    if (!errors.empty()) return withHeading(errors);

    CsavemRange range;
    range.start = static_cast<std::uint16_t>(settings.csavstart);
    range.end = static_cast<std::uint16_t>(settings.csavend);
    range.exec = static_cast<std::uint16_t>(settings.csavexec);
    range.tapeName = settings.csavtapename;
    // Any write failure gets this one message.
    if (!writeCsavemFile(form.fileName, memory, range)) errors += "Could not open file \n";
    return withHeading(errors);
}

// Copies exactly the fields that submitLoadBinaryForm writes.
void commitLoadBinarySettings(const Settings& from, Settings& to) {
    to.execaddrishex = from.execaddrishex;
    to.loadaddrishex = from.loadaddrishex;
    to.pokeexecaddr = from.pokeexecaddr;
    to.bloadaddr = from.bloadaddr;
    to.bexecaddr = from.bexecaddr;
    to.bloadfilename = from.bloadfilename;
}

void commitCsavemSettings(const Settings& from, Settings& to) {
    to.csavexecishex = from.csavexecishex;
    to.csavstartishex = from.csavstartishex;
    to.csavendishex = from.csavendishex;
    to.csavstart = from.csavstart;
    to.csavend = from.csavend;
    to.csavexec = from.csavexec;
    to.csavfilename = from.csavfilename;
    to.csavtapename = from.csavtapename;
}

}  // namespace quillon
