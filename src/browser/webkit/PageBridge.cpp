/*
 * Generates the page-side bridge source from kScriptFunctionNames: each function it installs turns
 * its arguments into tagged values and posts its name with them as one JSON text.
 */
#include "browser/webkit/PageBridge.h"

#include "browser/ScriptMessage.h"

namespace browser {

std::string PageBridgeScript() {
  std::string names;
  // Quotes each name and puts a comma only between names; e.g. a and b give "a","b".
  for (const char* name : kScriptFunctionNames) names += std::string(names.empty() ? "" : ",") + "\"" + name + "\"";
  return "(function (post) {\n"
         "  function convert(v) {\n"
         "    if (typeof v === 'string') return {t: 's', v: v};\n"
         "    if (typeof v === 'number') {\n"
         "      if (Number.isInteger(v) && v >= -2147483648 && v <= 2147483647) return {t: 'i', v: v};\n"
         "      return {t: 'd', v: v};\n"
         "    }\n"
         "    if (typeof v === 'boolean') return {t: 'b', v: v};\n"
         "    return {t: 's', v: ''};\n"
         "  }\n"
         "  [" + names + "].forEach(function (name) {\n"
         "    window[name] = function () {\n"
         "      var args = [];\n"
         "      for (var i = 0; i < arguments.length; i++) args.push(convert(arguments[i]));\n"
         "      post(JSON.stringify({name: name, args: args}));\n"
         "    };\n"
         "  });\n"
         "})\n";
}

}  // namespace browser
