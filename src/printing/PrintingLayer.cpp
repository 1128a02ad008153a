// The report template engine lives in this layer.
namespace printing_layer {}
