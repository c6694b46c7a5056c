# The layering rules of docs/architecture.md, checked on the sources as they are:
#  1. game logic (field gun levels effects balls data services core) reports outcomes by
#     events and includes no interface header (ui/);
#  2. only engine/ and platform/ include the third-party libraries (SDL, Box2D, OpenAL,
#     SQLite). The tools may use SDL directly (they are desktop programs, not the game);
#     the tests of engine/ and platform/ modules and the benchmarks, which measure our
#     layers against the bare libraries, may use the library they test;
#  3. no text in engine/ or platform/ names the product: its name, folder, log tag, variable
#     prefix and fonts come from the program's identity (app/identity.cpp), so a string
#     literal there with the product's name in any case ("Tundrix", "[tundrix]",
#     "TUNDRIX_...") is a breach.
# Usage: cmake -DROOT=<source tree> -DPRODUCT=<name> -P include_rules.cmake
# Prints every breach (the file and its line), and fails when there is one.
if(NOT ROOT)
    message(FATAL_ERROR "ROOT (the source tree) is required")
endif()
if(NOT PRODUCT)
    message(FATAL_ERROR "PRODUCT (the product's name) is required")
endif()

set(game_logic field gun levels effects balls data services core)
set(cpp_globs *.h *.hpp *.hh *.inl *.ipp *.c *.cc *.cpp *.cxx)

# Library headers by family.
set(sdl_regex "[<\"](SDL2/)?SDL[A-Za-z0-9_]*\\.h[>\"]")
set(box2d_regex "[<\"]box2d/")
set(openal_regex "[<\"](AL/)?(al|alc|alext|efx)\\.h[>\"]")
set(sqlite_regex "[<\"]sqlite3(ext)?\\.h[>\"]")
set(ui_regex "[<\"](\\.\\./)*ui/")

# The top folders of the tree; builds and hidden folders are not sources.
file(GLOB tops RELATIVE ${ROOT} LIST_DIRECTORIES true ${ROOT}/*)
set(source_tops "")
foreach(top IN LISTS tops)
    if(IS_DIRECTORY ${ROOT}/${top} AND NOT top MATCHES "^(build.*|\\..*)$")
        list(APPEND source_tops ${top})
    endif()
endforeach()

set(breaches 0)
macro(breach path line rule)
    string(STRIP "${line}" shown)
    message("${path}: ${shown}  <- ${rule}")
    math(EXPR breaches "${breaches} + 1")
endmacro()

foreach(top IN LISTS source_tops)
    set(globs "")
    foreach(g IN LISTS cpp_globs)
        list(APPEND globs ${ROOT}/${top}/${g})
    endforeach()
    file(GLOB_RECURSE files RELATIVE ${ROOT} ${globs})
    foreach(path IN LISTS files)
        file(STRINGS ${ROOT}/${path} includes REGEX "^[ \t]*#[ \t]*include")
        if(NOT includes)
            continue()
        endif()
        string(REGEX MATCH "^[^/]+" first "${path}")
        # tests/engine/<module> and tests/platform test the modules that wrap the libraries.
        set(libraries_allowed FALSE)
        if(first STREQUAL "engine" OR first STREQUAL "platform" OR first STREQUAL "bench"
           OR path MATCHES "^tests/(engine|platform)/")
            set(libraries_allowed TRUE)
        endif()
        list(FIND game_logic "${first}" logic_index)

        foreach(line IN LISTS includes)
            set(rule "")
            if(logic_index GREATER -1 AND line MATCHES "${ui_regex}")
                set(rule "game logic includes an interface header")
            elseif(NOT libraries_allowed)
                if(line MATCHES "${sdl_regex}")
                    if(NOT first STREQUAL "tools")
                        set(rule "SDL outside engine/, platform/ and tools/")
                    endif()
                elseif(line MATCHES "${box2d_regex}")
                    set(rule "Box2D outside engine/ and platform/")
                elseif(line MATCHES "${openal_regex}")
                    set(rule "OpenAL outside engine/ and platform/")
                elseif(line MATCHES "${sqlite_regex}")
                    set(rule "SQLite outside engine/ and platform/")
                endif()
            endif()
            if(rule)
                breach("${path}" "${line}" "${rule}")
            endif()
        endforeach()
    endforeach()
endforeach()

# CMake's regular expressions know no case folding: "Tundrix" becomes "[Tt][Uu]...".
set(product_regex "")
string(LENGTH "${PRODUCT}" product_length)
math(EXPR last "${product_length} - 1")
foreach(i RANGE ${last})
    string(SUBSTRING "${PRODUCT}" ${i} 1 c)
    string(TOUPPER "${c}" upper)
    string(TOLOWER "${c}" lower)
    string(APPEND product_regex "[${upper}${lower}]")
endforeach()
set(literal_regex "\"([^\"\\\\]|\\\\.)*\"")
set(engine_globs "")
foreach(g IN LISTS cpp_globs)
    list(APPEND engine_globs ${ROOT}/engine/${g} ${ROOT}/platform/${g})
endforeach()
file(GLOB_RECURSE engine_files RELATIVE ${ROOT} ${engine_globs})
foreach(path IN LISTS engine_files)
    file(STRINGS ${ROOT}/${path} quoted REGEX "${product_regex}")
    foreach(line IN LISTS quoted)
        string(REGEX MATCHALL "${literal_regex}" literals "${line}")
        foreach(literal IN LISTS literals)
            if(literal MATCHES "${product_regex}")
                breach("${path}" "${line}" "names the product (give it by the identity)")
                break()
            endif()
        endforeach()
    endforeach()
endforeach()

if(breaches GREATER 0)
    message(FATAL_ERROR "${breaches} line(s) break the layering rules (docs/architecture.md)")
endif()
message("include rules hold")
