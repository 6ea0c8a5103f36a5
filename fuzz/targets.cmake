# Each fuzz target: its source is fuzz/<name>.cpp, followed by the libraries it links;
# its seeds are fuzz/corpus/<name>/ and its dictionary, where it has one, fuzz/dict/<name>.dict.
set(VIREO_FUZZ_TARGETS
  packet_reader_fuzz payload_readers_fuzz reply_readers_fuzz discovery_xml_fuzz ini_file_fuzz layout_file_fuzz)
set(VIREO_FUZZ_LIBS_packet_reader_fuzz vireo_packet)
set(VIREO_FUZZ_LIBS_payload_readers_fuzz vireo_payloads)
set(VIREO_FUZZ_LIBS_reply_readers_fuzz vireo_replies)
set(VIREO_FUZZ_LIBS_discovery_xml_fuzz vireo_replies)
set(VIREO_FUZZ_LIBS_ini_file_fuzz vireo_shell)
set(VIREO_FUZZ_LIBS_layout_file_fuzz vireo_ui)
