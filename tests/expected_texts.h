// What the utility prints and writes to the adapter, byte for byte, as the
// unit tests and the end-to-end rows expect it.
#pragma once

#include <initializer_list>
#include <string>
#include <vector>

// CR LF text from lines: "a", "b" -> "a\r\nb\r\n".
inline std::string CrLf(std::initializer_list<const char*> lines) {
    std::string text;
    for (const char* line : lines) {
        text += line;
        text += "\r\n";
    }
    return text;
}

// The bytes the utility prints before anything else. Inline, so that it is
// made before the row tables of any file that includes this header use it.
inline const std::string BannerText =
    "\r\nKWSHIFT Utility V1.01 - Kelpwire adapter IOBASE relocation\r\n";

inline const std::string HelpText =
    "\r\n" + CrLf({"Valid command line switches:", "    IOBASE= One of the following choices:",
                   "       320 340 360 ", "    HELP", "    ?", "    @ Range 0 to 1000 byte file "});

// The relocation report for a base such as "0340".
inline std::string RelocationText(const std::string& base) {
    return "\r\n" + CrLf({"The Kelpwire adapter at IOBASE 0300h has been temporarily relocated to",
                          ("IOBASE " + base +
                           "h.  You must now run KWCONFIG and select manual configuration")
                              .c_str(),
                          "to make a permanent change to the adapter IOBASE."});
}

inline std::string ErrorReport(const std::string& message, const std::string& argument) {
    return "\r\nERROR: \a" + message + " - " + argument + "\r\n";
}

// The report of an IOBASE value that is not one of the choices.
inline std::string IobaseRangeReport(const std::string& argument) {
    return ErrorReport("Switch value not in range", argument) +
           "       Valid range is one of the following choices:\r\n       320 340 360 \r\n";
}

// The three port writes that move the adapter from 0300h: unlock, the select
// value of the new base, then the new base's own register.
inline std::vector<std::string> PortWrites(const std::string& select, const std::string& base) {
    return {"OUT 0300 E1", "OUT 0309 " + select, "OUT " + base + " 21"};
}

inline const std::vector<std::string> MoveTo320 = PortWrites("09", "0320");
inline const std::vector<std::string> MoveTo340 = PortWrites("0A", "0340");
inline const std::vector<std::string> MoveTo360 = PortWrites("0B", "0360");

// The port writes as a log that also shows the interrupt mask: all inside it.
inline std::vector<std::string> InsideInterruptMask(const std::vector<std::string>& ports) {
    if (ports.empty()) {
        return {};
    }
    std::vector<std::string> masked{"CLI"};
    masked.insert(masked.end(), ports.begin(), ports.end());
    masked.push_back("STI");
    return masked;
}
