#pragma once

#include <QString>

// What cleans a post body inside the reader's page, just before it goes in.
//
// The C++ cleaning of the page parsers is a first pass only: it sees the
// page as libxml2's HTML4 parser builds it, while the web engine reads the
// HTML written into the page with its own HTML5 parser, and the two differ
// (comments, style and foreign elements, raw-text elements). So the engine's
// own parser decides: every body is parsed by the page and cleaned by
// DOMPurify (Debian's node-dompurify) against an allowlist of what floors
// need, and only the cleaned nodes are put into the document.
//
// The allowlist: text formatting, paragraphs, line breaks, lists, tables,
// quotes, links and pictures with http or https addresses (relative ones
// resolved against the thread's address first), the font and colour
// attributes posts use, and what the parsers' own rewriting adds (the
// tap-to-load picture links, by their form, and video elements). Comments,
// style, svg, math, forms and their fields, frames, objects, base, meta,
// link, every event attribute and every link to one of the reader's
// pseudo-hosts go.
//
// Page functions (all of them in script(), one block of the template):
// - `setBase(address)`: the address relative links and pictures resolve
//   against;
// - `cleanBody(html)`: a document fragment of the cleaned body. Without the
//   sanitizer (the file missing) a body becomes its plain text.
// - `setPictures(on)`: whether the settings let pictures load. While they
//   don't, a picture with an address in a cleaned body gets a tap-to-load
//   link and waits for it, as the parsers' own do.
// - `cleanBodies(slots, bodies)`: fills each slot with its body, cleaned. A
//   sanitizer call costs a document of its own (most of the time a floor
//   took), so a section's bodies are cleaned in one call: each body is
//   parsed apart into a wrapper of its own in an inert document (nothing of
//   one body can close, reopen or swallow another's), the wrappers side by
//   side in one container cleaned in place, and a body's nodes go into its
//   slot only when every wrapper is still the container's child in its
//   place afterwards. Otherwise (the sanitizer removed a wrapper) the
//   section's bodies are cleaned one by one with cleanBody.
// A video of a cleaned body shows its controls and loads nothing before the
// reader starts it (preload "none").
class ReaderSanitizer
{
public:
    ReaderSanitizer() = delete;

    // The sanitizer's own script: the installed package's file, else the
    // copy the build made; null when neither can be read. Read once.
    static QString purifierScript();
    // The sanitizer, its configuration and the page functions above.
    static QString script();
    // The call of setPictures().
    static QString picturesScript(bool on);
};
