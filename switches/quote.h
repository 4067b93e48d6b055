// The quote characters, shared by the tokenizer, the prompts and value conversion.
#pragma once

// A quoted part ends only at the quote that opened it.
constexpr bool IsQuote(char character) { return character == '"' || character == '\''; }
