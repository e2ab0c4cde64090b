/*
 * Puts Inner at global scope and gives Mode the enumerator kSecond.
 */
#pragma once

class Declared;

struct Inner {};

enum class Mode { kSecond };
