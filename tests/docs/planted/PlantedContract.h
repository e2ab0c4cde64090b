/* A header for the planted test of check-header-not-copied.py, whose sentences
 * planted-copies.md takes over: the first whole, wrapped anew and with code marks added; the
 * second in a run of 13 words, which must fail, and in a run of 12, which must pass.
 *
 * The host must answer every query before its callback returns, or the plug-in counts the
 * answer as zero. A host that leaves its status unwritten gets zero from the plug-in in its
 * place. */
#pragma once
